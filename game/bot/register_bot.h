// The bot players' entry into donut-sim: the factory set as RunHooks::make_bot, which builds a
// BotPlayer for a known style name and otherwise says which names are known.
#pragma once
#include "platform/sim/input_driver.h"

namespace game::bot {

sim::BotFactory MakeBotFactory();

}  // namespace game::bot
