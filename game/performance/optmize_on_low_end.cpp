// The low-end swap: simple shader on the listed materials, listed objects hidden.
#include "game/performance/optmize_on_low_end.h"

#include "game/performance/performance_handler.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace game {

void OptmizeOnLowEnd::Start() {
  if (PerformanceHandler::RamInGB() >= kLowEndRamGB) return;
  lowEndShader = kLowEndShaderName;
  for (const engine::MaterialRef& ref : materials)
    if (engine::Material* material = ref.Get(GetEngine().Materials())) material->SetShader(lowEndShader);
  for (const engine::Ref<engine::GameObject>& object : objToDisable)
    if (object) object->SetActive(false);
}

}  // namespace game
