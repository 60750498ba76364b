// Registration of the level ending's component types (finish line, customer ramps, customer
// ending, reaction panel) and their editor fields for content, and the ending's runner hook.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterEndingComponents(engine::ComponentRegistry& registry);

// The runner's stop_ending_player_move hook: tweens the ending runs on the runner's transform stop
// with Stop(). Looks the runner up at each call, so it serves every scene load.
void InstallEndingHooks();

}  // namespace game
