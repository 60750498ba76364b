// Building bot players by style name.
#include "tools/bot/register_bot.h"

#include <cmath>

#include "tools/bot/bot_player.h"
#include "tools/bot/bot_style.h"
#include "tools/bot/monkey_player.h"

namespace tools::bot {

sim::BotFactory MakeBotFactory() {
  return [](const sim::BotRequest& request, std::string* error) -> std::unique_ptr<sim::InputDriver> {
    const BotStyle* style = FindBotStyle(request.name);
    if (!style && request.name != kMonkeyBotName) {
      if (error) *error = "unknown bot \"" + request.name + "\"; known bots: " + KnownBotStyleNames() + ", " + kMonkeyBotName;
      return nullptr;
    }
    // Written as a negated range test so that NaN is refused too: every comparison with NaN is
    // false, while skill < 0 || skill > 1 would let it through.
    if (!(request.skill >= 0.0 && request.skill <= 1.0)) {
      if (error) *error = "--skill takes a number from 0 to 1";
      return nullptr;
    }
    // The monkey is built before offers is looked at, so a bad offers value stops only the styled
    // bots; a bad skill stops both kinds.
    if (!style) return std::make_unique<MonkeyPlayer>(request);
    if (!(request.offers >= 0.0 && std::isfinite(request.offers))) {
      if (error) *error = "--offers takes a number, 0 or more";
      return nullptr;
    }
    return std::make_unique<BotPlayer>(WithOffers(*style, request.offers), request);
  };
}

}  // namespace tools::bot
