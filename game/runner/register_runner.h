// Registration of the runner's component types (PlayerMovement, FixedTouchField, ExtraPath) and
// their editor fields for content files. It also installs the level flow's runner and touch-field
// hooks (runner_hooks.h), so the one call at start-up wires the runner into the level flow.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterRunnerComponents(engine::ComponentRegistry& registry);

}  // namespace game
