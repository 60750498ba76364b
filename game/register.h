// Registration of the game's component and record types for content files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace game
