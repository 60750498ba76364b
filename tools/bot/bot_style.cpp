// The built-in bot styles and the skill mapping.
#include "tools/bot/bot_style.h"

#include <algorithm>

namespace tools::bot {

// Keeps the preset styles in one table and turns a skill number into limits on execution. Lookup
// by name and the list of names both walk that table, so a style added to it is found and listed
// at once. The table is built on the first call and lives until the program ends, which keeps the
// pointers FindBotStyle returns valid.
const std::vector<BotStyle>& KnownBotStyles() {
  static const std::vector<BotStyle> styles = [] {
    // Keeps every default of BotStyle; the styles below override theirs, and greedy leaves both
    // machine values at the defaults.
    BotStyle steady;
    steady.name = "steady";
    BotStyle greedy;
    greedy.name = "greedy";
    greedy.free_donut = 4;
    greedy.cash = 3;
    greedy.hazard = -4;
    greedy.payout_video = 0.6f;
    greedy.revive = 0.7f;
    greedy.magnet = 0.8f;
    greedy.rewarded_machine = 0.7f;
    greedy.quit_per_fail = 0.03f;
    greedy.think_seconds = 0.6f;
    BotStyle cautious;
    cautious.name = "cautious";
    cautious.good_machine = 2;
    cautious.bad_machine = -6;
    cautious.free_donut = 1;
    cautious.cash = 0.5f;
    cautious.hazard = -10;
    cautious.payout_video = 0.05f;
    cautious.revive = 0.1f;
    cautious.magnet = 0.15f;
    cautious.rewarded_machine = 0.1f;
    cautious.quit_per_fail = 0.1f;
    cautious.think_seconds = 1.5f;
    return std::vector<BotStyle>{steady, greedy, cautious};
  }();
  return styles;
}

BotStyle WithOffers(BotStyle style, double offers) {
  // Greedy's payout_video of 0.6 with offers 2 gives 1.2, held to 1; a negative factor gives 0.
  const auto scaled = [offers](float chance) { return static_cast<float>(std::clamp(chance * offers, 0.0, 1.0)); };
  // Points into the by-value copy, so the shared table stays unchanged. quit_per_fail is a chance
  // too but no offer, so it isn't scaled.
  for (float* chance : {&style.payout_video, &style.revive, &style.magnet, &style.rewarded_machine})
    *chance = scaled(*chance);
  return style;
}

const BotStyle* FindBotStyle(std::string_view name) {
  for (const BotStyle& s : KnownBotStyles())
    if (s.name == name) return &s;
  return nullptr;
}

std::string KnownBotStyleNames() {
  std::string names;
  for (const BotStyle& s : KnownBotStyles()) names += (names.empty() ? "" : ", ") + s.name;
  return names;
}

SkillEffects EffectsOfSkill(double skill) {
  const auto s = static_cast<float>(std::clamp(skill, 0.0, 1.0));
  // In the field order of SkillEffects. Skill 0 gives 0.63 s, 0.95, 6 and 0.5; skill 1 gives 0.08
  // s, 0.05, 18 and 0.
  return {0.08 + (1.0 - s) * 0.55, 0.05f + (1 - s) * 0.9f, 6 + s * 12, (1 - s) * 0.5f};
}

}  // namespace tools::bot
