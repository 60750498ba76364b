// Category member names.
#include "game/shop/shop_category.h"

namespace game {

// Gives the text that stored keys are built from, so renaming a category loses sight of saved
// purchases.
std::string CategoryName(Category category) {
  switch (category) {
    case Category::Hands: return "Hands";
    case Category::Jewellery: return "Jewellery";
    case Category::Donut: return "Donut";
  }
  return std::to_string(static_cast<int32_t>(category));
}

}  // namespace game
