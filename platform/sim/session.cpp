// Session set-up and tear-down, shared by the headless and the desktop front ends.
#include "platform/sim/session.h"

#include "platform/engine/content_loader.h"
#include "platform/engine/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs.h"
#include "platform/sim/event_log.h"
#include "platform/sim/firebase_remote_sim.h"
#include "platform/sim/stand_ins.h"

namespace sim {

std::filesystem::path PrefsFile(const std::filesystem::path& d) { return d / "prefs.db"; }
std::filesystem::path EventsFile(const std::filesystem::path& d) { return d / "events.jsonl"; }
std::filesystem::path LogFile(const std::filesystem::path& d) { return d / "log.txt"; }

std::unique_ptr<Session> Session::Open(const SessionOptions& options, const RunHooks& hooks, std::string* error) {
  std::string message;
  auto fail = [&](std::string text) -> std::unique_ptr<Session> {
    if (error) *error = std::move(text);
    return nullptr;
  };
  std::unique_ptr<Session> s(new Session());
  SetRemoteServerFile(RemoteServerFile(options.content_dir, options.remote));
  SetRemoteSeed(options.seed);
  AddStandInProfileSections();
  if (options.profile != "default" || std::filesystem::exists(options.content_dir / "profiles" / "default.json")) {
    s->profile_ = engine::LoadDeviceProfile(options.content_dir, options.profile, &message);
    if (!s->profile_) return fail(message);
  }

  std::error_code ec;
  std::filesystem::create_directories(options.data_dir, ec);
  if (ec) return fail("cannot create data folder " + options.data_dir.string() + ": " + ec.message());
  s->prefs_ = engine::Prefs::Open(PrefsFile(options.data_dir), &message);
  if (!s->prefs_) return fail(message);
  s->log_open_ = engine::OpenLogFile(LogFile(options.data_dir), &message);
  if (!s->log_open_) return fail(message);
  s->events_open_ = EventLog::Instance().Open(EventsFile(options.data_dir), &message);
  if (!s->events_open_) return fail(message);

  s->content_ = std::make_unique<engine::ContentLoader>(options.content_dir);
  if (!s->content_->Open(&message)) return fail("content " + options.content_dir.string() + ": " + message);

  engine::EngineConfig config;
  config.seed = options.seed;
  s->engine_ = std::make_unique<engine::Engine>(config);
  engine::Engine& eng = *s->engine_;
  eng.SetPrefs(s->prefs_.get());
  eng.SetContentSource(s->content_.get());
  if (s->profile_) {
    engine::ApplyDeviceProfile(*s->profile_, eng.GetDevice(), eng.GetScreen());
    ApplyStandInProfile(*s->profile_);
  }
  EventLog::Instance().SetClock([&eng] { return eng.GetTime().unscaled_time; });
  if (hooks.on_engine_ready) hooks.on_engine_ready(eng);
  engine::LogInfo("sim", "launch: seed " + std::to_string(options.seed) + ", profile " +
                             (s->profile_ ? s->profile_->name : "(engine defaults)"));
  return s;
}

Session::~Session() {
  if (engine_) {
    EventLog::Instance().SetClock(nullptr);
    engine_.reset();
  }
  if (events_open_) EventLog::Instance().Close();
  if (log_open_) engine::CloseLogFile();
}

bool Session::Start(std::string* error) { return engine_->LoadSceneNow(0, error); }

bool Session::Frame(float dt, std::string* error) {
  engine_->Frame(dt);
  EventLog::Instance().SampleClock();
  // The stand-ins answer at this point of every frame, in either front end.
  PumpStandIns(*engine_);
  if (engine_->LastSceneError().empty()) return true;
  if (error) *error = engine_->LastSceneError();
  return false;
}

}  // namespace sim
