// Bot styles: how a kind of simulated player values what it sees on the track and what it does
// on the result screens (its ad behaviour included). Skill (0..1) is separate and sets how well it
// executes: reaction delay, aim noise, how far ahead it looks and how often it overlooks things.
// Plain data; the names are what `donut-sim run --bot NAME` accepts.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tools::bot {

struct BotStyle {
  std::string name;
  // Lane values of what lies ahead (positive: steer into it, negative: steer clear).
  float good_machine = 3;
  float bad_machine = -4;
  float free_donut = 2;
  float cash = 1;
  float hazard = -6;
  // The offers a player takes or leaves, as chances. No player data exists to fit them: they are
  // guesses, printed in every balance report. Result screens: the video on a payout screen (the
  // multiplier, and the other result-screen videos such as the finish's cake upgrade) and the
  // revive by video on the fail screen (once per level). On the track: steering into the rewarded
  // magnet and into a rewarded machine (a whole-line topping), each decided once per pickup; one
  // left is steered clear of.
  float payout_video = 0.2f;
  float revive = 0.3f;
  float magnet = 0.4f;
  float rewarded_machine = 0.3f;
  // The chance to stop playing for good after a failure (grows with each failure in a row).
  float quit_per_fail = 0.05f;
  // Seconds spent looking at a screen before pressing one of its buttons.
  float think_seconds = 1.0f;
};

const std::vector<BotStyle>& KnownBotStyles();
// The style with its offer chances scaled by `offers` (each at most 1).
BotStyle WithOffers(BotStyle style, double offers);
// Null for a name that is not known.
const BotStyle* FindBotStyle(std::string_view name);
// "steady, greedy, ..." for messages.
std::string KnownBotStyleNames();

// What skill does: every value is linear in skill, which is clamped to 0..1.
struct SkillEffects {
  double reaction_seconds;  // from seeing to acting
  float aim_noise;          // standard deviation of the aim, road units
  float look_ahead;         // road units ahead of the runner that it plans for
  float overlook_chance;    // chance to not notice one thing on the track
};
SkillEffects EffectsOfSkill(double skill);

}  // namespace tools::bot
