// MonkeyPlayer: the bot of soak runs (`donut-sim run --bot monkey`). It plays at random: presses,
// drags and lifts on the play field, taps anywhere, clicks whatever button is showing, presses
// back, and, from its own seeded draws, changes how the ad networks behave (fill, failures, reward
// order, the user closing early or watching to the end) and flips the connection. All input goes
// out as script steps. Meanwhile it keeps the soak rules (soak_check.h): every frame it samples the
// stored cash and visible level, it notes rewarded videos opening (the ad networks' journals) and
// rewards the ads hub pays (whoever asked for the video) as "Soak" lines in the event log, and it
// judges the data folder's earlier launches from that log at its start. A broken rule ends the run
// (Failure()). Limits: --levels counts starts of play in this launch; a replay of its recording
// has the input but not its "Soak" lines.
#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/sim/input_driver.h"
#include "tools/bot/soak_check.h"

namespace engine {
class Engine;
}

namespace sim {
class AdNetworkSim;
}

namespace game {
class GameManager;
}  // namespace game

namespace monetization {
class AdsManager;
}

namespace tools::bot {

class MonkeyPlayer final : public sim::InputDriver {
 public:
  explicit MonkeyPlayer(const sim::BotRequest& request);

  std::vector<nlohmann::json> StepsBefore(engine::Engine& engine, double now) override;
  bool Finished() const override { return finished_; }
  nlohmann::json Summary() const override;
  std::string Failure() const override { return checker_.Violation(); }

  const SoakChecker& Checker() const { return checker_; }

 private:
  // Rewards paid since the last look, filled by the hub's listener (which may outlive this).
  struct Paid {
    std::vector<std::string> placements;
  };

  void Begin(double now);
  // Writes a "Soak" line to the event log and judges it.
  void Note(const char* kind, nlohmann::json fields, double now);
  nlohmann::json StoredValues() const;
  // Requests recorded in a network's journal: put up on screen, or refused (a display failure).
  static int VideoRequests(sim::AdNetworkSim& network, bool displayed);
  void WatchVideos(double now, bool force);
  void ListenToHub();
  void WatchLevel(game::GameManager* gm, double now);
  void Play(engine::Engine& engine, std::vector<nlohmann::json>& out);
  void UseScreen(engine::Engine& engine, game::GameManager* gm, double now, std::vector<nlohmann::json>& out);
  void Weather(double now, std::vector<nlohmann::json>& out);
  void Release(std::vector<nlohmann::json>& out);
  double Uniform(double low, double high);
  bool Chance(double p);

  sim::BotRequest request_;
  engine::Random rng_;
  SoakChecker checker_;
  bool begun_ = false, finished_ = false;
  double now_ = 0;

  // Rewarded videos and payouts.
  // Requests to show a rewarded video seen so far: AdMob shown, AdMob failed, MAX shown, MAX failed.
  int videos_seen_[4] = {0, 0, 0, 0};
  int frames_ = 0;
  std::shared_ptr<Paid> paid_ = std::make_shared<Paid>();
  engine::Ref<monetization::AdsManager> listened_hub_;

  // Levels.
  bool started_ = false;  // the field's started flag at the last look
  bool complete_shown_ = false, fail_shown_ = false;
  int played_ = 0, completed_ = 0, fails_ = 0;
  engine::Ref<game::GameManager> last_scene_;  // the scene of the last start allowed by --levels

  // Input.
  bool held_ = false;
  double finger_x_ = 0.5, finger_y_ = 0.6;
  double next_act_ = 0;
  int clicks_ = 0, taps_ = 0, drags_ = 0;

  // Ads and connectivity.
  double next_ads_ = 0, next_online_ = 0;
  bool online_ = true;
  int ad_changes_ = 0, flips_ = 0;
};

}  // namespace tools::bot
