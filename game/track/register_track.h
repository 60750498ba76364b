// Registration of the track pickups and hazards (DonutPickable with its DonutPickableType, Flames,
// FlameThrower, Hammer, ChangeRampWidth with PathSide_Enum, CashPick, Key, KeyBar, Magnet_Pickable,
// MagnetController, ButtonTrigger with triggerFunctionType) for content files, and the hooks these
// serve for the donut line, the menus and the level flow, which they depend on.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Registers the types and installs the hooks (InstallTrackHooks).
void RegisterTrackComponents(engine::ComponentRegistry& registry);

// The donut line's pickup switch (a donut's own DonutPickable between IncreaseDonut and None) and
// the level flow's key-bar icons (the KeyBar's slots). Safe to call again (tests reset hooks).
void InstallTrackHooks();

}  // namespace game
