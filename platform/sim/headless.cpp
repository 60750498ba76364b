// The headless run loop and the prefs and check commands.
#include "platform/sim/headless.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>

#include "platform/engine/content_loader.h"
#include "platform/engine/debug_gui.h"
#include "platform/engine/device_profile.h"  // the content check of profiles
#include "platform/engine/engine.h"
#include "platform/engine/audio.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/number_text.h"
#include "platform/engine/prefs.h"
#include "platform/sim/firebase_remote_sim.h"  // the remote server files' check
#include "platform/sim/stand_ins.h"

namespace sim {
namespace {

// The shortest decimal that reads back as the same float, so 0.1f prints as 0.1.
nlohmann::json FloatJson(float f) {
  return nlohmann::json::parse(engine::ShortestText(f), nullptr, false);
}

// Script actions that reach engine facilities living in this loop: the device's low-memory
// notification and clicks on the debug GUI (taken by the pass after the step's frame).
void AddEngineActions(ScriptActions& actions, engine::DebugGui& gui) {
  actions.Add(
      "low_memory",
      [](const nlohmann::json& s) -> std::string {
        return s["low_memory"] == true ? "" : "\"low_memory\" is true";
      },
      [](engine::Engine& e, const nlohmann::json&) { e.GetDevice().RaiseLowMemory(); });
  actions.Add(
      "gui_click",
      [](const nlohmann::json& s) -> std::string {
        const nlohmann::json& label = s["gui_click"];
        return label.is_string() && !label.get<std::string>().empty() ? "" : "\"gui_click\" is a button's label";
      },
      [&gui](engine::Engine&, const nlohmann::json& s) { gui.QueueClickLabel(s["gui_click"].get<std::string>()); },
      ScriptActions::Reach::Screen);
}

// A bot plays until it is done; this only bounds a bot that never is.
constexpr double kBotRunSeconds = 600.0;

// The step as a script line applied at `now`: replaying it applies it before the same frame,
// since a run's frame times are computed from the frame count the same way.
nlohmann::json StepAt(nlohmann::json step, double now) {
  nlohmann::json line = {{"at", now}};
  for (auto& [key, v] : step.items())
    if (key != "at") line[key] = v;
  return line;
}

// "available: a, b" for the NAME.json files of a content folder, for the messages about a missing name.
std::string NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
  return names.empty() ? "there are none" : "available: " + list;
}

}  // namespace

std::filesystem::path BotSummaryFile(const std::filesystem::path& data_dir) { return data_dir / "bot.jsonl"; }

int RunGame(const RunOptions& options, const RunHooks& hooks, std::ostream& out, std::ostream& err) {
  // Everything that can be wrong with the input is found before anything runs.
  engine::DebugGui gui;
  ScriptActions actions;
  AddEngineActions(actions, gui);
  AddStandInScriptActions(actions);
  if (hooks.add_actions) hooks.add_actions(actions);
  Script script;
  if (options.script) {
    std::string error;
    auto loaded = LoadScript(*options.script, actions, &error);
    if (!loaded) {
      err << "donut-sim: " << error << "\n";
      return 2;
    }
    script = std::move(*loaded);
  }
  if (!(options.dt >= kMinFrameSeconds) || options.dt > 1.0 ||
      !(options.seconds.value_or(0) >= 0 && options.seconds.value_or(0) <= kMaxRunSeconds)) {
    err << "donut-sim: --dt must be from 0.0001 to 1 second and --seconds from 0 to 1000000\n";
    return 2;
  }
  std::unique_ptr<InputDriver> bot;
  if (options.bot) {
    std::string problem = "no bot players are built in";
    if (hooks.make_bot) bot = hooks.make_bot(*options.bot, &problem);
    if (!bot) {
      err << "donut-sim: --bot: " << problem << "; use --bot NAME with one of them\n";
      return 2;
    }
  }

  const std::filesystem::path remote_file = RemoteServerFile(options.content_dir, options.remote);
  // Checked by name, as --profile is: "../" in it would read a file outside the content folder.
  if (!engine::IsContentFileName(options.remote) ||
      (options.remote != "default" && !std::filesystem::exists(remote_file))) {
    err << "donut-sim: --remote: no remote configuration " << remote_file.string() << " ("
        << NamesIn(options.content_dir / "remote") << "); use --remote NAME with one of them\n";
    return 2;
  }
  // The recording is written at the end; a path that cannot be written is found before the run.
  if (options.record) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(*options.record, ec);
    const bool writable = static_cast<bool>(std::ofstream(*options.record, std::ios::app | std::ios::binary));
    if (!existed) std::filesystem::remove(*options.record, ec);
    if (!writable) {
      err << "donut-sim: --record: cannot write " << options.record->string()
          << "; use --record FILE with a file in a folder you can write\n";
      return 1;
    }
  }

  std::string error;
  SessionOptions session_options;
  session_options.data_dir = options.data_dir;
  session_options.content_dir = options.content_dir;
  session_options.remote = options.remote;
  session_options.seed = options.seed;
  session_options.profile = options.profile;
  std::unique_ptr<Session> session = Session::Open(session_options, hooks, &error);
  if (!session) {
    err << "donut-sim: " << error << "\n";
    return 1;
  }
  engine::Engine& eng = session->GetEngine();
  if (options.clock) eng.GetDevice().clock.Set(*options.clock, eng.GetTime().unscaled_time);
  if (!session->Start(&error)) {
    err << "donut-sim: " << error << "\n";
    return 1;
  }
  int code = 0;
  const double seconds =
      options.seconds.value_or(bot ? kBotRunSeconds : options.script ? script.LastStepTime() + 1.0 : 10.0);
  nlohmann::json recorded = nlohmann::json::array();
  // Frames are counted, not summed, so a run of S seconds is exactly round(S / dt) frames.
  const auto frames = static_cast<int64_t>(std::llround(seconds / options.dt));
  size_t next_step = 0;
  int64_t frame = 0;
  for (; frame < frames && !eng.QuitRequested() && !(bot && (bot->Finished() || !bot->Failure().empty())); ++frame) {
    const double now = static_cast<double>(frame) * options.dt;
    while (next_step < script.steps.size() && script.steps[next_step].at <= now + 1e-9) {
      if (options.record) recorded.push_back(StepAt(script.steps[next_step].step, now));
      actions.ApplyStep(eng, script.steps[next_step++]);
    }
    if (bot) {
      for (nlohmann::json& step : bot->StepsBefore(eng, now)) {
        ScriptStep applied{now, ScriptActions::StepAction(step), step};
        if (std::string problem = actions.ValidateStep(applied.action, step); !problem.empty()) {
          err << "donut-sim: the bot made a bad step " << step.dump() << ": " << problem << "\n";
          code = 1;
          break;
        }
        if (options.record) recorded.push_back(StepAt(step, now));
        actions.ApplyStep(eng, applied);
      }
      if (code != 0) break;
    }
    if (!session->Frame(static_cast<float>(options.dt), &error)) {
      err << "donut-sim: " << error << "\n";
      code = 1;
      break;
    }
    gui.RunPass(eng);
  }
  if (bot && code == 0) {
    if (const std::string failure = bot->Failure(); !failure.empty()) {
      err << "donut-sim: " << failure << "\n";
      code = 1;
    }
  }
  // No remote-configuration call may still be finishing while the process winds down.
  ResetFirebaseRemote();
  if (bot) {
    nlohmann::json summary = bot->Summary();
    if (!summary.is_null()) {
      std::ofstream file(BotSummaryFile(options.data_dir), std::ios::app | std::ios::binary);
      file << summary.dump() << "\n";
      if (!file) {
        err << "donut-sim: cannot write " << BotSummaryFile(options.data_dir).string() << "\n";
        code = 1;
      }
    }
  }
  if (options.record) {
    std::ofstream file(*options.record, std::ios::trunc | std::ios::binary);
    file << nlohmann::json{{"steps", recorded}}.dump(1) << "\n";
    if (!file) {
      err << "donut-sim: cannot write " << options.record->string() << "\n";
      code = 1;
    }
  }
  out << "donut-sim: ran " << frame << " frames (" << static_cast<double>(frame) * options.dt << " s), scene "
      << eng.ActiveScene() << ", " << eng.ObjectCount() << " objects" << (eng.QuitRequested() ? ", quit" : "")
      << "\n";
  if (const std::string line = hooks.summary_line ? hooks.summary_line() : ""; !line.empty()) out << "donut-sim: " << line << "\n";
  return code;
}

int PrintPrefs(const std::filesystem::path& data_dir, std::ostream& out, std::ostream& err) {
  const auto file = PrefsFile(data_dir);
  std::error_code ec;
  if (std::filesystem::exists(data_dir, ec) && !std::filesystem::is_directory(data_dir, ec)) {
    err << "donut-sim: --data " << data_dir.string() << " is not a folder; use --data DIR with an install's folder\n";
    return 1;
  }
  if (!std::filesystem::exists(data_dir, ec)) {
    // Printing {} would pass a mistyped folder off as an install with nothing stored.
    err << "donut-sim: --data " << data_dir.string()
        << " does not exist; use --data DIR with an install's folder (a run creates one)\n";
    return 1;
  }
  if (!std::filesystem::exists(file, ec)) {
    out << "{}\n";  // a fresh install has stored nothing yet
    return 0;
  }
  std::string error;
  auto prefs = engine::Prefs::Open(file, &error);
  if (!prefs) {
    err << "donut-sim: " << error << "; " << DamagedPrefsAdvice() << "\n";
    return 1;
  }
  // The game's settings at the top level; another namespace's as an object under its name.
  nlohmann::json all = nlohmann::json::object();
  for (const engine::PrefEntry& e : prefs->All()) {
    nlohmann::json value = std::visit(
        [](const auto& v) -> nlohmann::json {
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>) return FloatJson(v);
          else return v;
        },
        e.value);
    if (e.ns.empty()) all[e.key] = value;
    else all[e.ns][e.key] = value;
  }
  out << all.dump(2) << "\n";
  return 0;
}

int CheckContent(const std::filesystem::path& content_dir, const RunHooks& hooks, std::ostream& out,
                 std::ostream& err) {
  if (const std::string missing = MissingContentFolder(content_dir); !missing.empty()) {
    err << "donut-sim: " << missing << "\n";
    return 1;
  }
  engine::ContentLoader content(content_dir);
  AddStandInProfileSections();
  engine::AddDeviceProfileValidator(content);
  content.AddValidator("materials/", engine::MaterialFileValidator(content.Root()));
  content.AddValidator("audio/clips.json", engine::ValidateAudioClips);
  content.AddValidator("remote/", ValidateRemoteServerFile);
  if (hooks.add_validators) hooks.add_validators(content);
  engine::LogOptions quiet;
  quiet.to_stderr = false;  // the problems are printed below, once each
  engine::SetLogOptions(quiet);
  const auto problems = content.CheckAll();
  engine::SetLogOptions({});
  for (const auto& p : problems) out << p.ToString() << "\n";
  if (problems.empty()) {
    out << "content " << content_dir.string() << ": no problems\n";
    return 0;
  }
  err << "donut-sim: " << problems.size() << " problem" << (problems.size() == 1 ? "" : "s") << " in "
      << content_dir.string() << " (listed above); fix each and run check again\n";
  return 1;
}

}  // namespace sim
