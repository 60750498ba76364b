// Registration of the donut model's types (DonutProperties with its DonutType and DonutItems
// records, and the ObjectType, ColorLayer and DiffShapes enumerations) and of the machine parts
// (MachineMovement, MachineActivator, PunchingShapes) for content files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterDonutComponents(engine::ComponentRegistry& registry);

}  // namespace game
