// EventSystemEnabler: keeps exactly one UI event system active when an object that survives scene
// loads brings its own: on enable, this object's event system (and its input module, where the
// scene names one) is switched off when another event system is already enabled, on otherwise.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class EventSystem;
}

namespace monetization {

class EventSystemEnabler final : public engine::Component {
 public:
  engine::Ref<engine::EventSystem> m_EventSystem;
  // Our event system reads input itself; a scene may still name a separate input component here.
  engine::Ref<engine::Component> m_InputModule;

  void OnEnable() override;
};

}  // namespace monetization
