// The camera the cash effects project world points with: the level flow's MainCamera, or the
// scene's main camera while the level flow has none. Null when neither exists.
#pragma once

namespace engine {
class Camera;
class Engine;
}  // namespace engine

namespace game {

engine::Camera* FlowCamera(engine::Engine& engine);

}  // namespace game
