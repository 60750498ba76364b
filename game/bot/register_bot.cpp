// Building bot players by style name.
#include "game/bot/register_bot.h"

#include <cmath>

#include "game/bot/bot_player.h"
#include "game/bot/bot_style.h"
#include "game/bot/monkey_player.h"

namespace game::bot {

// Returns a stateless factory that turns a run request into an input driver. A refusal gives null
// and, if the caller passed a string for it, the reason.
sim::BotFactory MakeBotFactory() {
  return [](const sim::BotRequest& request, std::string* error) -> std::unique_ptr<sim::InputDriver> {
    const BotStyle* style = FindBotStyle(request.name);
    if (!style && request.name != kMonkeyBotName) {
      if (error) *error = "unknown bot \"" + request.name + "\"; known bots: " + KnownBotStyleNames() + ", " + kMonkeyBotName;
      return nullptr;
    }
    // Negating the range test also refuses NaN, which fails both comparisons.
    if (!(request.skill >= 0.0 && request.skill <= 1.0)) {
      if (error) *error = "--skill takes a number from 0 to 1";
      return nullptr;
    }
    // The monkey returns here, so the offers value is checked only for styled bots.
    if (!style) return std::make_unique<MonkeyPlayer>(request);
    if (!(request.offers >= 0.0 && std::isfinite(request.offers))) {
      if (error) *error = "--offers takes a number, 0 or more";
      return nullptr;
    }
    return std::make_unique<BotPlayer>(WithOffers(*style, request.offers), request);
  };
}

}  // namespace game::bot
