// Registration of the level ending's component types (finish line, customer ramps, customer
// ending, reaction panel) and their editor fields for content.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterEndingComponents(engine::ComponentRegistry& registry);

}  // namespace game
