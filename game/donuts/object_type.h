// The small enumerations of the donut model: the good/bad quality every machine, pickup and
// topping carries, the colouring layer, and the three donut designs in design-index order.
#pragma once
#include <cstdint>

namespace game {

enum class ObjectType : int32_t { Good = 0, Bad = 1 };

// The only layer a colouring machine targets; carried with a colour, not used to pick anything.
enum class ColorLayer : int32_t { first = 0 };

// The designs in the order of the design index (0 plain ring, 1 star, 2 heart).
enum class DiffShapes : int32_t { Simple = 0, Star = 1, Heart = 2 };

}  // namespace game
