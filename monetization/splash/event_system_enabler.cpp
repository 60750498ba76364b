// The guard. Other enabled event systems are searched for directly rather than through
// EventSystem::Current(), which names our own when it was enabled last.
#include "monetization/splash/event_system_enabler.h"

#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"

namespace monetization {

void EventSystemEnabler::OnEnable() {
  if (!m_EventSystem) m_EventSystem = Owner().GetComponent<engine::EventSystem>();
  bool other = false;
  for (engine::EventSystem* es : GetEngine().FindObjectsOfType<engine::EventSystem>())
    if (es != m_EventSystem.Get() && es->IsActiveAndEnabled()) other = true;
  if (m_EventSystem) m_EventSystem->SetEnabled(!other);
  if (m_InputModule) m_InputModule->SetEnabled(!other);
}

}  // namespace monetization
