// The bot players' entry into donut-sim: the factory set as RunHooks::make_bot, which builds a
// BotPlayer for a known style name, the MonkeyPlayer for "monkey", and otherwise says which names
// are known.
#pragma once
#include "platform/sim/input_driver.h"

namespace tools::bot {

// The random player of soak runs (monkey_player.h), known besides the styles.
inline constexpr const char* kMonkeyBotName = "monkey";

sim::BotFactory MakeBotFactory();

}  // namespace tools::bot
