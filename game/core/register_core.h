// Registration of the game core's component types (data store, level flow, level catalogue) and
// their editor fields for content files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterCoreComponents(engine::ComponentRegistry& registry);

}  // namespace game
