// MultiRewardOnVideo: the level-complete payout whose multiplier is picked by a needle sweeping to
// and fro over a bar of zones (centre 4x, middle 3x, outer 2x; in cake mode 8, 4 and 2 extra cakes
// with one card per zone). The watch-video press freezes the needle for 3 s so the multiplier shown
// is the one paid; the video's reward pays (cash mode, once per showing) or adds cakes to the
// player's line (cake mode). The watch-video button's label, when set, says what the video pays now
// ("<caption> +N", cash mode). Relies on GameManager, GameData, CoinsGenerator, the donut line
// (CurrentLine), the sound manager and the analytics manager.
#pragma once
#include <cstdint>
#include <string>

#include "game/economy/coins_generator.h"
#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_button.h"
#include "platform/engine/ui_text.h"

namespace engine {
class GameObject;
}

namespace game {

class MultiRewardOnVideo final : public engine::Component {
 public:
  static constexpr float kInnerZone = 50;   // |x| below: the centre zone
  static constexpr float kOuterZone = 150;  // |x| from here: the outer zone
  static constexpr float kResumeDelay = 3.0f;
  static constexpr float kReloadDelay = 3.0f;

  engine::Ref<engine::GameObject> Indicator;  // the needle; only its local x is driven
  float Distance = 0;                         // local x at curve value 1
  float speed = 0;                            // phase units per second
  engine::AnimationCurve Behavior;            // phase -> position factor
  engine::Ref<engine::Text> AmountTxt;        // "+" amount (optional)
  engine::Ref<engine::Text> multipleText;     // "X" multiplier
  int32_t multiply = 0;                       // the multiplier under the needle
  engine::Ref<engine::Button> MultiBtn;       // watch a video (optional in cake mode)
  engine::Ref<engine::Button> NormalBtn;      // claim plain (optional in cake mode)
  engine::Ref<engine::Button> OtherOfferBtn;  // the other offer's video button on the same screen (optional)
  engine::Ref<CoinsGenerator> coinsGen;       // optional
  bool isCakereward = false;
  engine::Ref<engine::GameObject> card1, card2, card3;  // cake mode: 2, 4 and 8 cakes
  engine::Ref<engine::Text> MultiLabel;                 // the watch-video button's label (optional)
  std::string MultiCaption;

  // Click of the watch-video button: the needle stops, a click sounds, it resumes 3 s later.
  void OnPressWatchVideo();
  // Reward event in cash mode: pays PriceAmount x multiply, analytics, reload 3 s later.
  void Rewarded();
  // Reward event in cake mode: multiply finished cakes join the player's line.
  void CakeReward();
  // Loads the running scene again.
  void RestartLevel();

  float value() const { return value_; }
  float dir() const { return dir_; }
  int32_t PriceAmount() const { return PriceAmount_; }

  void OnEnable() override;
  void Update() override;

 private:
  void Resume() { dir_ = 1; }
  // Stops the needle and drops a pending resume.
  void Freeze();
  void ApplyZone(float x);
  void ShowCards(bool c1, bool c2, bool c3);

  float value_ = -1;
  float dir_ = 0;
  int32_t PriceAmount_ = 0;
  engine::RoutineHandle resume_;
  bool cakes_given_ = false;
  int32_t labelled_multiply_ = -1;  // the multiplier MultiLabel shows; rewritten only on a change
};

}  // namespace game
