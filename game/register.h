// Registration of the game's component and record types for content files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Also makes the game the package's Gameplay (game/gameplay.h).
void RegisterGameComponents(engine::ComponentRegistry& registry);
// Every type the shipped content may hold: the platform's, the package's and the game's (the front
// ends, benchmarks and the tests that load real scenes).
void RegisterAllComponents(engine::ComponentRegistry& registry);

}  // namespace game
