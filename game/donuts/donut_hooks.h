// The calls the donut model makes into parts built after it: the shop's change event (raised on
// every new selection of any shop tab) and the colouring operation of the machines, which the
// second preset uses. Each is optional; while unset the call does nothing. A part that lands sets
// its hook once (or replaces the call with a direct one and deletes the hook). Main thread only.
#pragma once
#include <functional>
#include <glm/glm.hpp>

#include "game/donuts/object_type.h"
#include "platform/engine/event.h"

namespace game {

class DonutProperties;

struct DonutHooks {
  // The shop's change event (ShopSystem.instance.OnShopUpgrade); null, like the hook unset, while
  // no shop instance exists.
  std::function<engine::Event<>*()> shop_change_event;
  // DonutProperties.changeColor(clr, objType, layer, amount, canGenerateIncome) on `donut`.
  std::function<void(DonutProperties& donut, const glm::vec4& clr, ObjectType objType, ColorLayer layer, int amount,
                     bool canGenerateIncome)>
      change_color;
};

// The hooks in effect.
DonutHooks& GetDonutHooks();
// Back to all unset (tests).
void ResetDonutHooks();

}  // namespace game
