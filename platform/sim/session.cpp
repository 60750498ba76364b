// Session set-up and tear-down, shared by the headless and the desktop front ends.
#include "platform/sim/session.h"

#include <algorithm>

#include "platform/engine/content_loader.h"
#include "platform/engine/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs.h"
#include "platform/sim/event_log.h"
#include "platform/sim/firebase_remote_sim.h"
#include "platform/sim/network_sim.h"
#include "platform/sim/stand_ins.h"

namespace sim {

// These three helpers only join names to the folder, touching no disk, so the paths mean the same
// install to every caller.
std::filesystem::path PrefsFile(const std::filesystem::path& d) { return d / "prefs.db"; }
std::filesystem::path EventsFile(const std::filesystem::path& d) { return d / "events.jsonl"; }
std::filesystem::path LogFile(const std::filesystem::path& d) { return d / "log.txt"; }

std::string DamagedPrefsAdvice() {
  return "move the damaged file away or delete it to start a fresh install";
}

std::string CheckAdvice(const std::filesystem::path& content_dir) {
  return "run `donut-sim check --content " + content_dir.string() + "` to see every problem";
}

// The error_code overload reports failure instead of throwing, so a path that is absent,
// unreadable or a plain file gives the same message.
std::string MissingContentFolder(const std::filesystem::path& content_dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(content_dir, ec)) return "";
  return "content folder " + content_dir.string() + " does not exist; use --content DIR with a folder that holds build.json";
}

std::string ProfileProblem(const std::filesystem::path& content_dir, const std::string& name,
                           const std::string& problem) {
  const auto names = engine::DeviceProfileNames(content_dir);
  // This advice says "one of them", so it reads properly only when the problem text itself lists
  // the available names. A name that is in the list has a file, and the message below points at
  // that file instead.
  if (std::find(names.begin(), names.end(), name) == names.end())
    return problem + "; use --profile NAME with one of them";
  return "device profile " + name + " cannot be used; fix " + (content_dir / "profiles" / (name + ".json")).string() +
         " (" + CheckAdvice(content_dir) + "): " + problem;
}

namespace {

// Content problems come one a line; under a message they are indented as its detail.
std::string Indented(const std::string& lines) {
  // Only the breaks between lines gain an indent: "a\nb" becomes "a\n  b". The caller indents the
  // first line itself, as Open does with its own "\n  ".
  std::string out;
  for (const char c : lines) out += c == '\n' ? std::string("\n  ") : std::string(1, c);
  return out;
}

// The engine has already logged the scene's problems (stderr and log.txt); this says what to do.
std::string SceneProblem(const std::filesystem::path& content_dir) {
  return "a scene of content " + content_dir.string() + " cannot be built (the error above); " +
         CheckAdvice(content_dir);
}

}  // namespace

std::unique_ptr<Session> Session::Open(const SessionOptions& options, const RunHooks& hooks, std::string* error) {
  std::string message;
  // Returning null from Open also destroys the half-built session, whose destructor closes just
  // the logs opened so far.
  auto fail = [&](std::string text) -> std::unique_ptr<Session> {
    if (error) *error = std::move(text);
    return nullptr;
  };
  // The constructor is private, which std::make_unique cannot reach.
  std::unique_ptr<Session> s(new Session());
  SetRemoteServerFile(RemoteServerFile(options.content_dir, options.remote));
  SetRemoteSeed(options.seed);
  // Must come before LoadDeviceProfile, which checks a profile against the sections registered by
  // then.
  AddStandInProfileSections();
  // "default" without a file skips the load and leaves profile_ empty; any other name goes to the
  // loader even when its file is absent, so a mistyped name ends in an error.
  if (options.profile != "default" || std::filesystem::exists(options.content_dir / "profiles" / "default.json")) {
    s->profile_ = engine::LoadDeviceProfile(options.content_dir, options.profile, &message);
    if (!s->profile_) return fail(ProfileProblem(options.content_dir, options.profile, message));
  }

  // The content is read before the data folder is touched, so bad content leaves no install behind.
  if (std::string missing = MissingContentFolder(options.content_dir); !missing.empty()) return fail(missing);
  s->content_ = std::make_unique<engine::ContentLoader>(options.content_dir);
  if (!s->content_->Open(&message))
    return fail("content " + options.content_dir.string() + " cannot be opened; " +
                CheckAdvice(options.content_dir) + "\n  " + Indented(message));

  std::error_code ec;
  const std::string data_advice = "use --data DIR with a folder that can be created and written";
  std::filesystem::create_directories(options.data_dir, ec);
  // The return value of create_directories is no test here: it is false for a folder that already
  // exists, while ec stays clear.
  if (ec)
    return fail("cannot create the data folder " + options.data_dir.string() + " (" + ec.message() + "); " +
                data_advice);
  // Asked before Prefs::Open, because a file created by that call would otherwise look like an
  // earlier one and draw the advice about damage.
  const bool had_prefs = std::filesystem::exists(PrefsFile(options.data_dir), ec);
  s->prefs_ = engine::Prefs::Open(PrefsFile(options.data_dir), &message);
  if (!s->prefs_) return fail(message + "; " + (had_prefs ? DamagedPrefsAdvice() : data_advice));
  // The flag is set step by step so that a later failure, such as the event log's, still closes
  // this log.
  s->log_open_ = engine::OpenLogFile(LogFile(options.data_dir), &message);
  if (!s->log_open_) return fail(message + "; " + data_advice);
  s->events_open_ = EventLog::Instance().Open(EventsFile(options.data_dir), &message);
  if (!s->events_open_) return fail(message + "; " + data_advice);

  engine::EngineConfig config;
  config.seed = options.seed;
  s->engine_ = std::make_unique<engine::Engine>(config);
  engine::Engine& eng = *s->engine_;
  // The engine gets raw pointers while the session keeps ownership, so prefs_ and content_ must
  // outlive engine_.
  eng.SetPrefs(s->prefs_.get());
  eng.SetContentSource(s->content_.get());
  if (s->profile_) {
    engine::ApplyDeviceProfile(*s->profile_, eng.GetDevice(), eng.GetScreen());
    ApplyStandInProfile(*s->profile_);
  }
  NoteReachability(eng);  // an offline profile: the services fail from the first frame on
  // The lambda holds a reference to the engine, so the clock must be unset before the engine goes;
  // the destructor does that first.
  EventLog::Instance().SetClock([&eng] { return eng.GetTime().unscaled_time; });
  // The hook sees settings, content and profile in place, but scene 0 is not loaded until Start.
  if (hooks.on_engine_ready) hooks.on_engine_ready(eng);
  engine::LogInfo("sim", "launch: seed " + std::to_string(options.seed) + ", profile " +
                             (s->profile_ ? s->profile_->name : "(engine defaults)"));
  return s;
}

// Also runs for a session that Open gave up on, hence the checks: engine_ may be null and either
// log may never have opened.
Session::~Session() {
  if (engine_) {
    EventLog::Instance().SetClock(nullptr);
    // Reset by hand because members are destroyed only after this body, when both logs would
    // already be closed.
    engine_.reset();
  }
  if (events_open_) EventLog::Instance().Close();
  if (log_open_) engine::CloseLogFile();
}

bool Session::Start(std::string* error) {
  if (!engine_->LoadSceneNow(0, nullptr)) {
    if (error) *error = SceneProblem(content_->Root());
    return false;
  }
  // A scene can load and still leave a content fault, so success needs both checks.
  return !ContentFaulted(error);
}

bool Session::ContentFaulted(std::string* error) const {
  if (engine_->ContentFault().empty()) return false;
  if (error) *error = engine_->ContentFault() + "; " + CheckAdvice(content_->Root());
  return true;
}

bool Session::Frame(float dt, std::string* error) {
  engine_->Frame(dt);
  EventLog::Instance().SampleClock();
  // The stand-ins answer at this point of every frame, in either front end.
  PumpStandIns(*engine_);
  if (ContentFaulted(error)) return false;
  if (engine_->LastSceneError().empty()) return true;
  if (error) *error = SceneProblem(content_->Root());
  return false;
}

}  // namespace sim
