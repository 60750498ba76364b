// BotPlayer: a simulated player for donut-sim. Between frames it looks at the scene and answers
// with the input a person would give: a finger on the touch field that steers toward what its
// style values on the track ahead (with a reaction delay and aim noise set by skill), and taps at
// the screen rect of whatever button is showing (the plain payout, sometimes the video, retry or
// revive). All of it goes through the script's pointer steps, so a run can be recorded and
// replayed. Relies on the game's components for reading only and on its own seeded random
// numbers; it never calls game code that changes anything.
#pragma once
#include <deque>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/sim/input_driver.h"
#include "tools/bot/bot_style.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {
class GameManager;
}

namespace tools::bot {

class BotPlayer final : public sim::InputDriver {
 public:
  BotPlayer(const BotStyle& style, const sim::BotRequest& request);

  std::vector<nlohmann::json> StepsBefore(engine::Engine& engine, double now) override;
  bool Finished() const override { return finished_; }
  nlohmann::json Summary() const override;

  int Completed() const { return completed_; }
  int Fails() const { return fails_; }
  bool Quit() const { return quit_; }

 private:
  struct Planned {
    double at;
    float target;
  };

  void WatchOutcomes(engine::Engine& engine, game::GameManager* gm, double now);
  void Steer(engine::Engine& engine, game::GameManager& gm, double now, std::vector<nlohmann::json>& out);
  void UseScreen(engine::Engine& engine, double now, std::vector<nlohmann::json>& out);
  void Release(std::vector<nlohmann::json>& out);
  // The first of the points at which the touch field takes a press (fractions from the top-left).
  static std::optional<glm::dvec2> FirstOnTouchField(engine::Engine& engine, std::span<const glm::dvec2> points);
  double Gaussian();
  // Cash earned per attempt: closes the open attempt and, when starting, opens the next.
  void NoteCash(bool starting);

  BotStyle style_;
  sim::BotRequest request_;
  SkillEffects skill_;
  engine::Random rng_;

  // The finger on the touch field.
  bool held_ = false;
  double finger_x_ = 0.5, finger_y_ = 0.6;
  bool repress_ = false;  // lifted at an edge; presses again next frame
  std::deque<Planned> plans_;
  float noise_ = 0;
  double noise_until_ = 0;

  // Screens.
  std::unordered_map<std::string, bool> avoided_;  // by button name: read from the screen every frame
  std::string screen_signature_;
  double screen_since_ = 0;
  double think_ = 0;
  double next_click_ = 0;
  double video_tried_at_ = -1;
  std::string video_tried_on_;
  bool revived_this_level_ = false;

  // Outcomes. A failure at the finish shows no fail screen (the level restarts by itself), so
  // failures are told by the level's stored fail count, which every failure raises.
  bool complete_shown_ = false, fail_shown_ = false;
  int fail_level_ = -1, fail_count_ = 0;  // the level watched and its count when last looked at
  int completed_ = 0, fails_ = 0, fails_in_a_row_ = 0, clicks_ = 0, videos_ = 0;
  bool quit_ = false, finished_ = false;
  engine::Ref<game::GameManager> finishing_scene_;  // the scene of the last needed completion
  double now_ = 0;
  int cash_level_ = 0, cash_start_ = 0;
  std::vector<std::pair<int, int>> cash_;  // (level number, cash earned) per attempt
};

}  // namespace tools::bot
