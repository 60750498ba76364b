// The monkey's random input and its watch over the soak rules.
#include "tools/bot/monkey_player.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "game/core/game_data.h"  // stored cash and visible level, read only
#include "game/core/game_manager.h"
#include "game/runner/fixed_touch_field.h"
#include "monetization/analytics/analytics_manager.h"  // the placement of a paid reward
#include "monetization/hub/ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/ui_graphic.h"  // what a press on the menu would reach
#include "platform/sim/ad_network_sim.h"  // rewarded videos asked for, full-screen ads up
#include "platform/sim/event_log.h"
#include "tools/bot/shown_buttons.h"

namespace tools::bot {
namespace {

using nlohmann::json;

double Round6(double v) { return std::round(std::clamp(v, 0.0, 1.0) * 1e6) / 1e6; }

json Pointer(const char* kind, double x, double y) { return {{"pointer", kind}, {"x", Round6(x)}, {"y", Round6(y)}}; }

bool Shown(const engine::Ref<engine::GameObject>& obj) { return obj && obj->ActiveInHierarchy(); }

// Looks for rewarded videos put up this often (frames); the journals are walked under a lock.
constexpr int kVideoLookFrames = 6;
// Pressing the quit dialog's yes ends the launch: it is done, but rarely.
constexpr double kQuitChance = 0.02;

// Chance that an action on the menu is a press on the play field, when it is open there.
constexpr double kStartChance = 0.4;

// Whether a press at the point (fractions from the top-left) reaches the play field.
bool PlayFieldAt(engine::Engine& engine, double x, double y) {
  engine::EventSystem* events = engine::EventSystem::Current();
  if (!events || &events->GetEngine() != &engine) return false;
  const engine::Screen& screen = engine.GetScreen();
  engine::Graphic* top = events->Raycast({static_cast<float>(x * screen.width), static_cast<float>((1.0 - y) * screen.height)});
  engine::GameObject* handler = top ? engine::EventSystem::HandlerObject(&top->Owner()) : nullptr;
  return handler && handler->GetComponent<game::FixedTouchField>() != nullptr;
}

template <class T>
T Pick(engine::Random& rng, std::initializer_list<T> items) {
  const int n = static_cast<int>(items.size());
  return items.begin()[std::clamp(rng.Range(0, n), 0, n - 1)];
}

}  // namespace

MonkeyPlayer::MonkeyPlayer(const sim::BotRequest& request)
    : request_(request), rng_(request.seed * 0xD1B54A32D192ED03ull + 5) {}

double MonkeyPlayer::Uniform(double low, double high) { return low + (high - low) * rng_.Value(); }

bool MonkeyPlayer::Chance(double p) { return rng_.Value() < p; }

json MonkeyPlayer::StoredValues() const {
  return {{"cash", game::GameData::Coins()}, {"visible_level", game::GameData::VisibleLevelId()}};
}

void MonkeyPlayer::Note(const char* kind, json fields, double now) {
  nlohmann::ordered_json logged = {{"kind", kind}};
  json judged = {{"t", now}, {"service", kSoakService}, {"kind", kind}};
  for (auto& [key, value] : fields.items()) {
    logged[key] = value;
    judged[key] = value;
  }
  sim::EventLog::Instance().Write(kSoakService, std::move(logged));
  checker_.Line(judged);
}

void MonkeyPlayer::Begin(double now) {
  begun_ = true;
  // The earlier launches on this folder, as far as they were logged.
  const std::filesystem::path history = sim::EventLog::Instance().File();
  std::error_code ec;
  if (!history.empty() && std::filesystem::exists(history, ec)) {
    std::string error;
    if (!checker_.ReadHistory(history, &error)) engine::LogWarning("monkey", error);
  }
  size_t slot = 0;
  for (sim::AdNetworkSim* network : {&sim::AdNetworkSim::Admob(), &sim::AdNetworkSim::Max()})
    for (bool displayed : {true, false}) videos_seen_[slot++] = VideoRequests(*network, displayed);
  Note("launch", StoredValues(), now);
  ListenToHub();
  next_ads_ = now + Uniform(1, 6);
  next_online_ = now + Uniform(8, 40);
}

int MonkeyPlayer::VideoRequests(sim::AdNetworkSim& network, bool displayed) {
  return network.Count(displayed ? "show" : "show_rejected", sim::SimAdFormat::Rewarded);
}

void MonkeyPlayer::WatchVideos(double now, bool force) {
  if (!force && frames_ % kVideoLookFrames != 0) return;
  size_t slot = 0;
  for (sim::AdNetworkSim* network : {&sim::AdNetworkSim::Admob(), &sim::AdNetworkSim::Max()}) {
    for (bool displayed : {true, false}) {
      // The journals only grow: each new record is one more request to show a video.
      for (const int count = VideoRequests(*network, displayed); videos_seen_[slot] < count; ++videos_seen_[slot])
        Note("video_shown", {{"network", network->Name()}, {"outcome", displayed ? "shown" : "display_failed"}}, now);
      ++slot;
    }
  }
}

void MonkeyPlayer::ListenToHub() {
  // Every reward goes through the hub, whichever button, panel or game action asked for the video.
  monetization::AdsManager* hub = monetization::AdsManager::Instance();
  if (!hub || listened_hub_.Get() == hub) return;
  listened_hub_ = engine::Ref<monetization::AdsManager>(hub);
  hub->RewardPaid().Add([paid = paid_] { paid->placements.push_back(monetization::AnalyticsManager::PlacementName()); });
}

void MonkeyPlayer::WatchLevel(game::GameManager* gm, double now) {
  const bool started = gm && game::FixedTouchField::Flag();
  if (started && !started_) {
    ++played_;
    Note("level_start", StoredValues(), now);
    if (request_.levels > 0 && played_ >= request_.levels) last_scene_ = engine::Ref<game::GameManager>(gm);
  }
  started_ = started;
  const bool complete = gm && Shown(gm->LevelCompleteScreen);
  if (complete && !complete_shown_) ++completed_;
  complete_shown_ = complete;
  const bool failed = gm && Shown(gm->LevelFailScreen);
  if (failed && !fail_shown_) ++fails_;
  fail_shown_ = failed;
}

std::vector<json> MonkeyPlayer::StepsBefore(engine::Engine& engine, double now) {
  now_ = now;
  std::vector<json> out;
  if (finished_ || !checker_.Ok()) return out;
  if (!begun_) Begin(now);
  ++frames_;

  checker_.Sample(game::GameData::Coins(), game::GameData::VisibleLevelId(), now);
  const bool paid = !paid_->placements.empty();
  WatchVideos(now, /*force=*/paid);
  for (const std::string& placement : std::exchange(paid_->placements, {}))
    Note("reward_paid", {{"placement", placement}}, now);
  ListenToHub();

  game::GameManager* gm = engine.FindObjectOfType<game::GameManager>();
  WatchLevel(gm, now);
  if (!checker_.Ok()) {
    Release(out);
    return out;
  }
  // The last allowed level is over once its scene has gone (the next one has loaded).
  if (last_scene_.IsStale()) {
    Note("sample", StoredValues(), now);
    finished_ = true;
    Release(out);
    return out;
  }

  Weather(now, out);
  if (gm && started_ && !gm->isLevelfinished && Shown(gm->TouchFeild)) Play(engine, out);
  else UseScreen(engine, gm, now, out);
  return out;
}

void MonkeyPlayer::Release(std::vector<json>& out) {
  if (held_) out.push_back(Pointer("up", finger_x_, finger_y_));
  held_ = false;
}

void MonkeyPlayer::Play(engine::Engine& engine, std::vector<json>& out) {
  if (!held_) {
    if (!Chance(0.08)) return;
    finger_x_ = Uniform(0.1, 0.9);
    finger_y_ = Uniform(0.3, 0.95);
    out.push_back(Pointer("down", finger_x_, finger_y_));
    held_ = true;
    ++drags_;
    return;
  }
  if (Chance(0.015)) {
    Release(out);
    // Now and then a tap on whatever the play screen shows (pause, settings...).
    if (Chance(0.1)) {
      std::vector<ShownButton> buttons = ShownButtons(engine);
      if (!buttons.empty()) {
        const ShownButton& b = buttons[static_cast<size_t>(rng_.Range(0, static_cast<int>(buttons.size())))];
        out.push_back(Pointer("down", b.x, b.y));
        out.push_back(Pointer("up", b.x, b.y));
        ++clicks_;
      }
    }
    return;
  }
  // A wandering finger: small moves with now and then a sweep.
  const double step = Chance(0.05) ? Uniform(-0.25, 0.25) : Uniform(-0.03, 0.03);
  finger_x_ = std::clamp(finger_x_ + step, 0.0, 1.0);
  finger_y_ = std::clamp(finger_y_ + Uniform(-0.01, 0.01), 0.0, 1.0);
  out.push_back(Pointer("move", finger_x_, finger_y_));
}

void MonkeyPlayer::UseScreen(engine::Engine& engine, game::GameManager* gm, double now, std::vector<json>& out) {
  if (held_) {
    // A drag across the screen: some frames of movement, then the finger lifts.
    if (Chance(0.15)) {
      Release(out);
      return;
    }
    finger_x_ = std::clamp(finger_x_ + Uniform(-0.08, 0.08), 0.0, 1.0);
    finger_y_ = std::clamp(finger_y_ + Uniform(-0.08, 0.08), 0.0, 1.0);
    out.push_back(Pointer("move", finger_x_, finger_y_));
    return;
  }
  if (now < next_act_) return;
  next_act_ = now + Uniform(0.15, 1.5);
  // On the menu, often a press on the open play field: the next level starts under the finger.
  if (gm && Shown(gm->TouchFeild) && Chance(kStartChance)) {
    const double x = Uniform(0.1, 0.9), y = Uniform(0.3, 0.9);
    if (PlayFieldAt(engine, x, y)) {
      finger_x_ = x;
      finger_y_ = y;
      out.push_back(Pointer("down", x, y));
      held_ = true;
      return;
    }
  }
  const double roll = rng_.Value();
  if (roll < 0.65) {
    std::vector<ShownButton> buttons = ShownButtons(engine);
    std::erase_if(buttons, [this](const ShownButton& b) {
      return b.obj->Path().find("QuitDialog/Yes") != std::string::npos && !Chance(kQuitChance);
    });
    if (!buttons.empty()) {
      const ShownButton& b = buttons[static_cast<size_t>(rng_.Range(0, static_cast<int>(buttons.size())))];
      engine::LogInfo("monkey", "click " + b.obj->Path());
      out.push_back(Pointer("down", b.x, b.y));
      out.push_back(Pointer("up", b.x, b.y));
      ++clicks_;
      return;
    }
  }
  if (roll < 0.85) {
    const double x = rng_.Value(), y = rng_.Value();
    out.push_back(Pointer("down", x, y));
    out.push_back(Pointer("up", x, y));
    ++taps_;
    return;
  }
  if (roll < 0.998) {
    finger_x_ = rng_.Value();
    finger_y_ = rng_.Value();
    out.push_back(Pointer("down", finger_x_, finger_y_));
    held_ = true;
    ++drags_;
    return;
  }
  out.push_back({{"key", "escape"}});
}

void MonkeyPlayer::Weather(double now, std::vector<json>& out) {
  if (now >= next_ads_) {
    next_ads_ = now + Uniform(4, 20);
    ++ad_changes_;
    out.push_back({{"ads",
                    {{"fill", Pick(rng_, {1.0, 1.0, 0.9, 0.6, 0.3, 0.0})},
                     {"fail", Pick<std::string>(rng_, {"none", "none", "none", "none", "none", "load", "show"})},
                     {"user", Pick<std::string>(rng_, {"watch", "watch", "watch", "close_early", "close_early", "click"})},
                     {"reward_order", Pick<std::string>(rng_, {"reward_then_hidden", "reward_then_hidden",
                                                               "hidden_then_reward", "hidden_only",
                                                               "duplicate_reward", "duplicate_reward"})},
                     {"latency", std::round(Uniform(0.05, 2.0) * 100) / 100}}}});
  }
  if (sim::AdNetworkSim::FullScreenAdUp() && Chance(0.01))
    out.push_back({{"ad_act", Pick<std::string>(rng_, {"watch", "close_early", "click"})}});
  if (Chance(0.0005)) out.push_back({{"ad_banner", Pick<std::string>(rng_, {"click", "collapse"})}});
  if (now >= next_online_) {
    online_ = !online_;
    ++flips_;
    // Offline spells are short: most of the game's ads need the connection.
    next_online_ = now + (online_ ? Uniform(8, 40) : Uniform(1, 8));
    out.push_back({{"online", online_}});
  }
}

json MonkeyPlayer::Summary() const {
  return {{"bot", "monkey"},       {"seed", request_.seed},        {"played", played_},
          {"completed", completed_}, {"fails", fails_},            {"clicks", clicks_},
          {"taps", taps_},         {"drags", drags_},              {"ad_changes", ad_changes_},
          {"online_flips", flips_}, {"videos_shown", checker_.VideosShown()},
          {"rewards_paid", checker_.RewardsPaid()}, {"seconds", now_},
          {"violation", checker_.Violation()}};
}

}  // namespace tools::bot
