// ConsentSettings: the settings screen's privacy-options button. Shown only where the consent SDK
// requires privacy options; reopens the privacy-options form through the hub's consent controller
// and, once it closes, pushes the consent state to Firebase, the attribution service and MAX.
// Main thread; the form's answer is queued back onto it.
#pragma once
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
}

namespace monetization {

class ConsentSettings final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> SettingsBtn;  // the privacy-options button
  bool isLoading = false;

  // Reopens the privacy options; ignored while a form is loading.
  void OpenSettings();
  // Sends the stored consent to every service.
  static void ApplyConsentSettings();

  void Start() override;

 private:
  void UpdateButton();
  void OnPrivacyOptionsClosed(const std::optional<std::string>& error);
};

}  // namespace monetization
