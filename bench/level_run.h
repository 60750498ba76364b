// The heaviest level of the shipped game played as its benchmarks play it (level_frame_bench,
// render_bench): an install that accepted the policy, launched at L18, the steady bot steering
// with its giving up after failures switched off (a benchmark must not stop on a player's
// choice), and the line made 50 long as each run starts. A level that ends is played again in the
// same launch (Replay), as a player retrying it. Relies on the shipped content folder.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/register.h"
#include "game/runner/donut_reference.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/sim/input_driver.h"
#include "platform/sim/script.h"
#include "platform/sim/session.h"
#include "tools/bot/bot_player.h"
#include "tools/bot/bot_style.h"

namespace bench {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr int kLineLength = 50;
// The catalogue's heaviest level by object count (L18: mixed machines, hazards and the finish).
inline constexpr int kHeaviestLevel = 17;

struct Run {
  std::filesystem::path data;
  std::unique_ptr<sim::Session> session;
  std::unique_ptr<sim::InputDriver> bot;
  sim::ScriptActions actions;
  double now = 0;
  std::string error;
};

inline void RegisterAll() {
  static const bool done = (game::RegisterAllComponents(engine::ComponentRegistry::Global()), true);
  (void)done;
}

inline bool Running(engine::Engine& e) {
  auto* gm = e.FindObjectOfType<game::GameManager>();
  return gm && !gm->isLevelfinished && gm->GamePlayScreen && gm->GamePlayScreen->ActiveInHierarchy();
}

// The main donut leads the line's followers.
inline size_t LineLength(engine::Engine& e) {
  auto* line = e.FindObjectOfType<game::DonutReference>();
  return line ? line->AllObjsToFollow.size() + 1 : 0;
}

// The bot's input for the next frame.
inline void Drive(Run& run) {
  engine::Engine& e = run.session->GetEngine();
  for (nlohmann::json& step : run.bot->StepsBefore(e, run.now))
    run.actions.ApplyStep(e, {run.now, sim::ScriptActions::StepAction(step), step});
}

inline bool Step(Run& run) {
  Drive(run);
  run.now += kFrame;
  return run.session->Frame(kFrame, &run.error);
}

// Steps until the bot's first touch has started the run, then makes the line 50 long.
inline bool StartRun(Run& run) {
  engine::Engine& e = run.session->GetEngine();
  for (int i = 0; i < 1200 && !Running(e); ++i)
    if (!Step(run)) return false;
  if (!Running(e)) {
    run.error = "the run did not start";
    return false;
  }
  e.FindObjectOfType<game::DonutReference>()->AddCakes(kLineLength - static_cast<int>(LineLength(e)));
  return true;
}

// A launch of an install (TMPDIR/NAME-PID) that accepted the policy and stands at `level`, run until
// the level is up. before_start sees the engine before the game starts (a window sets its screen).
inline bool Launch(Run& run, int level, const std::string& name,
                   const std::function<void(engine::Engine&)>& before_start = {}) {
  run.bot.reset();
  run.session.reset();
  run.data = AcceptedInstall(name, &run.error);
  sim::SessionOptions options;
  options.data_dir = run.data;
  options.content_dir = std::filesystem::path(DONUT_SOURCE_DIR) / "content";
  run.session = sim::Session::Open(options, {}, &run.error);
  if (!run.session) return false;
  game::GameData::SetLevelNo(level);
  if (before_start) before_start(run.session->GetEngine());
  if (!run.session->Start(&run.error)) return false;
  sim::BotRequest request;
  request.name = "steady";
  tools::bot::BotStyle style = *tools::bot::FindBotStyle(request.name);
  style.quit_per_fail = 0;
  run.bot = std::make_unique<tools::bot::BotPlayer>(style, request);
  run.now = 0;
  return StartRun(run);
}

// The level again in the same launch, as a player retrying it, run until it is up: what the first
// run grew (kept lists, pools, logs) stays warm.
inline bool Replay(Run& run, int level) {
  engine::Engine& e = run.session->GetEngine();
  game::GameData::SetLevelNo(level);
  e.LoadScene(e.ActiveScene());
  return StartRun(run);
}

}  // namespace bench
