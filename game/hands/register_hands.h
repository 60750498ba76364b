// Registration of the hands' component type (HandManager) and its editor fields for content files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterHandComponents(engine::ComponentRegistry& registry);

}  // namespace game
