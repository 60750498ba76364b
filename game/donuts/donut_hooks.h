// The call the donut model and the cutter make into the shop, which depends on them: the shop's
// change event (raised on every new selection of any shop tab). Optional; while unset it does
// nothing. The shop sets the hook once at registration. Main thread only.
#pragma once
#include <functional>

#include "platform/engine/event.h"

namespace game {

struct DonutHooks {
  // The shop's change event (ShopSystem.instance.OnShopUpgrade); null, like the hook unset, while
  // no shop instance exists.
  std::function<engine::Event<>*()> shop_change_event;
};

// The hooks in effect.
DonutHooks& GetDonutHooks();
// Back to all unset (tests).
void ResetDonutHooks();

}  // namespace game
