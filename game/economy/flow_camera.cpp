// The level flow's camera with the main camera as a fallback.
#include "game/economy/flow_camera.h"

#include "game/core/game_manager.h"
#include "platform/engine/camera.h"

namespace game {

engine::Camera* FlowCamera(engine::Engine& engine) {
  if (GameManager* gm = GameManager::Instance())
    if (engine::Camera* cam = gm->MainCamera.Get()) return cam;
  return engine::Camera::Main(engine);
}

}  // namespace game
