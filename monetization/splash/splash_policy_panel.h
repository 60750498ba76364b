// SplashPolicyPanel: the privacy-policy panel of a first launch (an object template): an accept
// button, a button that opens the policy, and the canvas that HideCanvas takes off the screen.
#pragma once
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Button;
class Canvas;
}  // namespace engine

namespace monetization {

class SplashPolicyPanel final : public engine::Component {
 public:
  engine::Ref<engine::Button> m_AcceptBtn;
  engine::Ref<engine::Button> m_PolicyBtn;
  engine::Ref<engine::Canvas> m_Canvas;

  void SetListeners(std::function<void()> onAccept, std::function<void()> onVisit);
  // Deactivates the canvas's object (the panel's root when the canvas sits there).
  void HideCanvas();
};

}  // namespace monetization
