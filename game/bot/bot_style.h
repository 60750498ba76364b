// Bot styles: how a kind of simulated player values what it sees on the track and what it does
// on the result screens (its ad behaviour included). Skill (0..1) is separate and sets how well it
// executes: reaction delay, aim noise, how far ahead it looks and how often it overlooks things.
// Plain data; the names are what `donut-sim run --bot NAME` accepts.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace game::bot {

struct BotStyle {
  std::string name;
  // Lane values of what lies ahead (positive: steer into it, negative: steer clear).
  float good_machine = 3;
  float bad_machine = -4;
  float free_donut = 2;
  float cash = 1;
  float hazard = -6;
  // Result screens: the chance to take the video on a payout screen, to revive by video on the
  // fail screen (once per level), and to stop playing for good after a failure (grows with each
  // failure in a row).
  float payout_video = 0.2f;
  float revive = 0.3f;
  float quit_per_fail = 0.05f;
  // Seconds spent looking at a screen before pressing one of its buttons.
  float think_seconds = 1.0f;
};

const std::vector<BotStyle>& KnownBotStyles();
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

}  // namespace game::bot
