// Registration of the runner's component types (PlayerMovement, FixedTouchField, ExtraPath), the
// donut line (DonutReference) and the camera rigs (CakeFollow, CamStepBack, HeightAdjust,
// GoingCamFarView, LookAtCamera) with their editor fields for content files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterRunnerComponents(engine::ComponentRegistry& registry);

}  // namespace game
