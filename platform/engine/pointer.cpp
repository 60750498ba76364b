// Whole-object clicks.
#include "platform/engine/pointer.h"

#include "platform/engine/game_object.h"

namespace engine {

bool ClickObject(GameObject& object, glm::vec2 position) {
  if (!object.ActiveInHierarchy()) return false;
  // Held as Refs because a handler may destroy components, or change the object's list, while the
  // steps run.
  std::vector<Ref<Component>> targets;
  for (const auto& c : object.Components())
    if (c->Enabled() && c->As<PointerHandler>()) targets.emplace_back(c.get());
  if (targets.empty()) return false;
  PointerEventData data;
  data.position = position;
  using Hook = void (PointerHandler::*)(const PointerEventData&);
  // Steps are the outer loop: handlers A and B get A down, B down, A up, B up. One disabled during
  // down gets no up or click.
  for (Hook step : {&PointerHandler::OnPointerDown, &PointerHandler::OnPointerUp, &PointerHandler::OnPointerClick})
    for (auto& r : targets)
      if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) (c->As<PointerHandler>()->*step)(data);
  return true;
}

}  // namespace engine
