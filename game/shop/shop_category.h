// The shop's two enumerations: the category of a tab (whose member name is the text of its stored
// keys, ad placements and analytics) and the buying state of one item. Plain data, no engine use.
#pragma once
#include <cstdint>
#include <string>

namespace game {

enum class Category : int32_t { Hands = 0, Jewellery = 1, Donut = 2 };

// Unlocked: owned, not selected; Selected: owned and chosen; Coins / Video: for sale that way.
enum class BuyState : int32_t { Unlocked = 0, Selected = 1, Coins = 2, Video = 3 };

// The member name ("Hands", "Jewellery", "Donut"); a value outside the enumeration gives its number,
// so a corrupt tab never collides with a real category's keys.
std::string CategoryName(Category category);

}  // namespace game
