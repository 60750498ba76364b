// The bot's reading of the scene and the input it answers with.
#include "tools/bot/bot_player.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/core/game_data.h"  // stored cash and level number, read only
#include "game/core/game_manager.h"
#include "game/core/level_properties.h"  // the stored fail count, read only
#include "game/runner/fixed_touch_field.h"
#include "game/runner/player_movement.h"
#include "game/ui/show_rewarded_ad.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui_button.h"
#include "platform/engine/ui_graphic.h"
#include "platform/engine/ui_rect.h"
#include "tools/bot/shown_buttons.h"
#include "tools/bot/track_view.h"

namespace tools::bot {
namespace {

// Script coordinates keep six decimals, as recorded scripts do, so that a recording replays
// exactly what was applied.
double Round6(double v) { return std::round(std::clamp(v, 0.0, 1.0) * 1e6) / 1e6; }

nlohmann::json Pointer(const char* kind, double x, double y) {
  return {{"pointer", kind}, {"x", Round6(x)}, {"y", Round6(y)}};
}

glm::vec2 ToPixels(engine::Engine& e, double x, double y) {
  return {static_cast<float>(x * e.GetScreen().width), static_cast<float>((1.0 - y) * e.GetScreen().height)};
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Buttons a player leaves alone: links out of the game, ratings, the quit dialog's yes.
bool Avoided(const std::string& name) {
  const std::string n = Lower(name);
  for (const char* word : {"policy", "read", "link", "star", "submit", "rate", "yes", "quit", "exit", "promo", "more"})
    if (n.find(word) != std::string::npos) return true;
  return false;
}

// The plain way onward, best first.
int PlainRank(const std::string& name) {
  const std::string n = Lower(name);
  const char* order[] = {"accept", "plain", "normal", "claim", "continue", "ok", "retry", "no", "close", "cross", "skip"};
  for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
    if (n.find(order[i]) != std::string::npos) return i;
  return 100;
}

bool Shown(const engine::Ref<engine::GameObject>& obj) { return obj && obj->ActiveInHierarchy(); }

}  // namespace

// Buttons that a tap at their centre would reach, in scene order.
std::vector<ShownButton> ShownButtons(engine::Engine& engine) {
  std::vector<ShownButton> out;
  engine::EventSystem* events = engine::EventSystem::Current();
  if (!events || &events->GetEngine() != &engine) return out;
  const engine::Screen& screen = engine.GetScreen();
  std::vector<engine::Button*> candidates;
  std::vector<glm::vec2> centres;
  const engine::LayoutSweep sweep;  // reads only: each rect is laid out once for both passes
  for (engine::Button* b : engine.FindObjectsOfType<engine::Button>()) {
    if (!b->Enabled() || !b->IsInteractable()) continue;
    auto* rect = b->Owner().GetComponent<engine::RectTransform>();
    if (!rect) continue;
    const glm::vec2 c = rect->ScreenRect().Center();
    if (c.x < 0 || c.y < 0 || c.x >= static_cast<float>(screen.width) || c.y >= static_cast<float>(screen.height)) continue;
    candidates.push_back(b);
    centres.push_back(c);
  }
  // One raycast pass for every centre: the screen has dozens of graphics.
  std::vector<engine::Graphic*> tops;
  events->RaycastEach(centres, tops);
  for (size_t i = 0; i < candidates.size(); ++i) {
    engine::GameObject& button = candidates[i]->Owner();
    if (!tops[i] || engine::EventSystem::HandlerObject(&tops[i]->Owner()) != &button) continue;
    out.push_back({&button, centres[i].x / screen.width, 1.0 - centres[i].y / screen.height,
                   button.GetComponent<game::ShowRewardedAd>() != nullptr});
  }
  return out;
}

BotPlayer::BotPlayer(const BotStyle& style, const sim::BotRequest& request)
    : style_(style), request_(request), skill_(EffectsOfSkill(request.skill)), rng_(request.seed * 0x9E3779B97F4A7C15ull + 17) {}

double BotPlayer::Gaussian() {
  const double u1 = std::max(1e-9, static_cast<double>(rng_.Value()));
  const double u2 = rng_.Value();
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

std::optional<glm::dvec2> BotPlayer::FirstOnTouchField(engine::Engine& engine, std::span<const glm::dvec2> points) {
  engine::EventSystem* events = engine::EventSystem::Current();
  if (!events || &events->GetEngine() != &engine) return std::nullopt;
  std::vector<glm::vec2> pixels;
  for (const glm::dvec2& p : points) pixels.push_back(ToPixels(engine, p.x, p.y));
  std::vector<engine::Graphic*> tops;
  events->RaycastEach(pixels, tops);
  for (size_t i = 0; i < points.size(); ++i) {
    engine::GameObject* handler = tops[i] ? engine::EventSystem::HandlerObject(&tops[i]->Owner()) : nullptr;
    if (handler && handler->GetComponent<game::FixedTouchField>()) return points[i];
  }
  return std::nullopt;
}

void BotPlayer::Release(std::vector<nlohmann::json>& out) {
  if (held_) out.push_back(Pointer("up", finger_x_, finger_y_));
  held_ = false;
  repress_ = false;
}

std::vector<nlohmann::json> BotPlayer::StepsBefore(engine::Engine& engine, double now) {
  now_ = now;
  std::vector<nlohmann::json> out;
  if (finished_) return out;
  // A full-screen ad has the screen: the player watches it (the profile says how), and the finger
  // the game had was lifted when the screen went.
  if (engine.Paused()) {
    held_ = false;
    // The wait for a video's outcome counts from when the game is back: a video that plays for
    // its whole length has not failed. And the screen the player comes back to is looked at
    // afresh, so its reward shows before anything else is pressed.
    video_tried_at_ = now;
    screen_signature_.clear();
    return out;
  }
  game::GameManager* gm = engine.FindObjectOfType<game::GameManager>();
  WatchOutcomes(engine, gm, now);
  if (finished_) {
    Release(out);
    return out;
  }
  const bool field_on = gm && Shown(gm->TouchFeild);
  if (gm && field_on && game::FixedTouchField::Flag() && !gm->isLevelfinished) {
    Steer(engine, *gm, now, out);
    return out;
  }
  if (gm && field_on && !game::FixedTouchField::Flag()) {
    if (held_) return out;  // pressed: the run starts within the frame
    // The menu: a first touch on the field starts the run, once the bot has looked at it.
    const glm::dvec2 tries[] = {{0.5, 0.6}, {0.5, 0.7}, {0.5, 0.45}, {0.5, 0.85}};
    if (const std::optional<glm::dvec2> at = FirstOnTouchField(engine, tries)) {
      const double y = at->y;
      const std::string signature = "menu";
      if (screen_signature_ != signature) {
        screen_signature_ = signature;
        screen_since_ = now;
        think_ = skill_.reaction_seconds + style_.think_seconds * (0.5 + rng_.Value());
      }
      if (now - screen_since_ < think_) return out;
      Release(out);
      NoteCash(true);
      finger_x_ = 0.5;
      finger_y_ = y;
      out.push_back(Pointer("down", finger_x_, finger_y_));
      held_ = true;
      plans_.clear();
      return out;
    }
  }
  Release(out);
  UseScreen(engine, now, out);
  return out;
}

void BotPlayer::WatchOutcomes(engine::Engine&, game::GameManager* gm, double now) {
  if (finishing_scene_.IsStale() && completed_ >= request_.levels && request_.levels > 0) {
    finished_ = true;  // the scene of the last completion has gone: the next level has loaded
    NoteCash(false);
    return;
  }
  if (!gm) return;
  const bool complete = Shown(gm->LevelCompleteScreen);
  if (complete && !complete_shown_) {
    ++completed_;
    fails_in_a_row_ = 0;
    revived_this_level_ = false;
    if (request_.levels > 0 && completed_ >= request_.levels) finishing_scene_ = engine::Ref<game::GameManager>(gm);
  }
  complete_shown_ = complete;
  const int level = game::GameData::LevelNo();
  const int stored_fails = game::FailCountKey(level).Get();
  const bool failed_now = level == fail_level_ && stored_fails > fail_count_;
  fail_level_ = level;
  fail_count_ = stored_fails;
  const bool failed = Shown(gm->LevelFailScreen);
  if (failed_now) {
    ++fails_;
    ++fails_in_a_row_;
    if (rng_.Value() < style_.quit_per_fail * static_cast<float>(fails_in_a_row_)) {
      quit_ = true;
      finished_ = true;
    }
  }
  if (!failed && fail_shown_ && !Shown(gm->GamePlayScreen)) revived_this_level_ = false;
  fail_shown_ = failed;
  (void)now;
}

void BotPlayer::Steer(engine::Engine& engine, game::GameManager& gm, double now, std::vector<nlohmann::json>& out) {
  auto* runner = gm.Player ? gm.Player->GetComponent<game::PlayerMovement>() : nullptr;
  if (!runner) runner = engine.FindObjectOfType<game::PlayerMovement>();
  if (!runner) return;
  screen_signature_.clear();
  const glm::vec3 pos = runner->Xform().Position();
  const float half = std::max(0.2f, std::min(-runner->minWidth(), runner->maxWidth()) - 0.15f);

  // What it would aim for now, acted on only after its reaction delay.
  TrackAhead ahead = ReadTrackAhead(engine, pos, skill_.look_ahead);
  std::vector<TrackThing>& things = ahead.things;
  std::erase_if(things, [&](const TrackThing& t) {
    const uint64_t h = (t.key ^ request_.seed) * 0x9E3779B97F4A7C15ull;
    return static_cast<double>(h >> 11) / 9007199254740992.0 < skill_.overlook_chance;
  });
  // Each offer is taken or left once: the same draw for the pickup every frame it is in sight.
  for (TrackThing& t : things) {
    if (t.kind != ThingKind::MagnetOffer && t.kind != ThingKind::MachineOffer) continue;
    const uint64_t h = (t.key ^ request_.seed ^ 0xA5A5A5A5u) * 0xD6E8FEB86659FD93ull;
    const float chance = t.kind == ThingKind::MagnetOffer ? style_.magnet : style_.rewarded_machine;
    t.kind = static_cast<double>(h >> 11) / 9007199254740992.0 < chance ? ThingKind::GoodMachine : ThingKind::BadMachine;
  }
  float aim = plans_.empty() ? pos.x : plans_.back().target;
  plans_.push_back({now, BestLane(things, style_, ahead.line_front, aim, half, ahead.line_reach, ahead.sure_reach)});
  while (plans_.size() > 1 && plans_[1].at <= now - skill_.reaction_seconds) plans_.pop_front();
  if (now >= noise_until_) {
    noise_ = static_cast<float>(Gaussian()) * skill_.aim_noise;
    noise_until_ = now + 0.4 + 0.6 * rng_.Value();
  }
  const float target = std::clamp(plans_.front().target + noise_, -half, half);
  if (!held_) {
    if (!repress_) return;
    // Lifted at an edge last frame: press again on the far side to keep room to move.
    const glm::dvec2 tries[] = {{finger_x_ < 0.5 ? 0.8 : 0.2, finger_y_}, {0.5, finger_y_}};
    if (const std::optional<glm::dvec2> at = FirstOnTouchField(engine, tries)) {
      finger_x_ = at->x;
      out.push_back(Pointer("down", finger_x_, finger_y_));
      held_ = true;
      repress_ = false;
      return;
    }
    return;
  }
  const float error = target - pos.x;
  if (std::abs(error) < 0.05f) return;
  // The runner's sideways speed is proportional to the finger's travel per physics step.
  const float speed = std::clamp(3.0f * error, -3.0f, 3.0f);
  const engine::Time& time = engine.GetTime();
  const double fixed = time.fixed_delta_time > 0 ? time.fixed_delta_time : 0.02;
  const double gain = fixed * std::max(1, runner->TurnSpeed) * 70.0;
  const double frame = time.unscaled_delta_time > 0 ? time.unscaled_delta_time : 1.0 / 60.0;
  const double move = speed / gain * (frame / fixed);
  const double next = finger_x_ + move;
  if (next < 0.05 || next > 0.95) {
    out.push_back(Pointer("up", finger_x_, finger_y_));
    held_ = false;
    repress_ = true;
    return;
  }
  finger_x_ = next;
  out.push_back(Pointer("move", finger_x_, finger_y_));
}

void BotPlayer::UseScreen(engine::Engine& engine, double now, std::vector<nlohmann::json>& out) {
  std::vector<ShownButton> buttons = ShownButtons(engine);
  std::erase_if(buttons, [this](const ShownButton& b) {
    const auto [it, added] = avoided_.try_emplace(b.obj->Name());
    if (added) it->second = Avoided(b.obj->Name());
    return it->second;
  });
  if (buttons.empty()) {
    screen_signature_.clear();
    return;
  }
  std::string signature, path;
  for (const ShownButton& b : buttons) {
    b.obj->PathInto(path);
    signature.append(path).append(";");
  }
  if (signature != screen_signature_) {
    screen_signature_ = signature;
    screen_since_ = now;
    think_ = skill_.reaction_seconds + style_.think_seconds * (0.5 + rng_.Value());
  }
  if (now - screen_since_ < think_ || now < next_click_) return;

  std::vector<const ShownButton*> videos, plains;
  for (const ShownButton& b : buttons) (b.video ? videos : plains).push_back(&b);
  // A video that did not play (none available) is not tried again on the same screen.
  const bool video_failed = video_tried_on_ == signature && now - video_tried_at_ > 6.0;
  const bool fail_screen = [&] {
    game::GameManager* gm = engine.FindObjectOfType<game::GameManager>();
    return gm && Shown(gm->LevelFailScreen);
  }();
  const ShownButton* pick = nullptr;
  if (!videos.empty() && !video_failed && video_tried_on_ != signature) {
    const float chance = fail_screen ? (revived_this_level_ ? 0.0f : style_.revive) : style_.payout_video;
    if (rng_.Value() < chance) pick = videos[static_cast<size_t>(rng_.Range(0, static_cast<int>(videos.size())))];
  }
  if (!pick && !plains.empty()) {
    std::stable_sort(plains.begin(), plains.end(), [](const ShownButton* a, const ShownButton* b) {
      return PlainRank(a->obj->Name()) < PlainRank(b->obj->Name());
    });
    // Without a plain way onward (the reactions at the finish), any of them.
    pick = PlainRank(plains.front()->obj->Name()) < 100
               ? plains.front()
               : plains[static_cast<size_t>(rng_.Range(0, static_cast<int>(plains.size())))];
  }
  if (!pick) {
    if (video_tried_on_ == signature && !video_failed) return;  // waiting for the video
    if (videos.empty()) return;
    pick = videos.front();  // only videos here, and one failed: try again later
  }
  if (pick->video) {
    video_tried_on_ = signature;
    video_tried_at_ = now;
    ++videos_;
    if (fail_screen) revived_this_level_ = true;
  }
  out.push_back(Pointer("down", pick->x, pick->y));
  out.push_back(Pointer("up", pick->x, pick->y));
  ++clicks_;
  next_click_ = now + 0.75;
}

void BotPlayer::NoteCash(bool starting) {
  const int coins = game::GameData::Coins();
  if (cash_level_ > 0) cash_.push_back({cash_level_, coins - cash_start_});
  cash_level_ = starting ? game::SaturatingAdd(game::GameData::VisibleLevelId(), 1) : 0;
  cash_start_ = coins;
}

nlohmann::json BotPlayer::Summary() const {
  return {{"bot", style_.name}, {"skill", request_.skill}, {"seed", request_.seed},
          {"completed", completed_}, {"fails", fails_}, {"quit", quit_}, {"clicks", clicks_},
          {"videos", videos_}, {"seconds", now_}, {"cash", cash_}};
}

}  // namespace tools::bot
