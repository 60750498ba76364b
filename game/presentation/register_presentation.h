// Registration of the presentation types (particle and sound managers with their table rows,
// the animation triggers) and their editor fields for content files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterPresentationComponents(engine::ComponentRegistry& registry);

}  // namespace game
