// The hands' types by their content names (the C++ member names).
#include "game/hands/register_hands.h"

#include "game/hands/hand_manager.h"
#include "platform/engine/animator.h"  // the Anim field's codec needs the complete type
#include "platform/engine/registry.h"

namespace game {

void RegisterHandComponents(engine::ComponentRegistry& r) {
  r.Component<HandManager>("HandManager")
      .Method("OnHandChange", &HandManager::OnHandChange)
      .Method("OnJewlleryChange", &HandManager::OnJewlleryChange)
      .Method("EnableTatoos", &HandManager::EnableTatoos)
      .Method("HandAnim", &HandManager::HandAnim)
      .Field("Nails", &HandManager::Nails)
      .Field("Tattos", &HandManager::Tattos)
      .Field("defaultHandColor", &HandManager::defaultHandColor)
      .Field("ChangedHandColor", &HandManager::ChangedHandColor)
      .Field("handMaterial", &HandManager::handMaterial)
      .Field("Anim", &HandManager::Anim)
      .Field("lowerBangle", &HandManager::lowerBangle)
      .Field("UpperBangle", &HandManager::UpperBangle)
      .Field("ThumbRing", &HandManager::ThumbRing)
      .Field("MiddleRing", &HandManager::MiddleRing);
}

}  // namespace game
