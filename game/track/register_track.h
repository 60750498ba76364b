// Registration of the track pickups and hazards (DonutPickable with its DonutPickableType, Flames,
// FlameThrower, Hammer, ChangeRampWidth with PathSide_Enum, CashPick, Key, KeyBar, Magnet_Pickable,
// MagnetController, ButtonTrigger with triggerFunctionType) for content files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterTrackComponents(engine::ComponentRegistry& registry);

}  // namespace game
