// The level-complete screen's choice of multiplier offer.
#include "game/results/offer_choice.h"

#include "game/core/game_data.h"
#include "game/core/stored_value.h"
#include "platform/engine/game_object.h"

namespace game {

void OfferChoice::OnEnable() {
  const bool fixed = FixedFor(SaturatingAdd(GameData::VisibleLevelId(), 1));
  for (const auto& obj : Needle)
    if (obj) obj->SetActive(!fixed);
  for (const auto& obj : Fixed)
    if (obj) obj->SetActive(fixed);
}

}  // namespace game
