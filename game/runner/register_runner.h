// Registration of the runner's component types (PlayerMovement, FixedTouchField, ExtraPath), the
// donut line (DonutReference) and the camera rigs (CakeFollow, CamStepBack, HeightAdjust,
// GoingCamFarView, LookAtCamera) with their editor fields for content files. It also installs the
// level flow's runner, touch-field and line hooks (runner_hooks.h), so the one call at start-up
// wires the runner into the level flow.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterRunnerComponents(engine::ComponentRegistry& registry);

}  // namespace game
