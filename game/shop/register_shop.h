// Registration of the shop's component types and enumerations for content files, and the shop's
// side of the donut model's change-event seam (donut_hooks.h).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Also installs the shop hooks.
void RegisterShopComponents(engine::ComponentRegistry& registry);

// Points the donut model's and the cutter's change-event hook at the shop instance's
// OnShopUpgrade (null while there is no shop). Safe to call again (tests reset the hooks).
void InstallShopHooks();

}  // namespace game
