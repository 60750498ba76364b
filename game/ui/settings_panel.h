// SettingsPanel: the sound (music) and vibration switches with their on/off sprites, the panel's
// show and close, and the privacy-policy link. The switches live in the stored settings through
// GameData (read at each refresh, never cached); the background music follows the sound switch.
// Relies on SoundManager and Vibration (presentation), the hub (privacy page) and AdTimer (the
// interstitial on close). The panel is the component's own object.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_graphic.h"

namespace game {

// One toggle button: its image and the two sprites it shows.
struct BttonsOnOff {
  engine::Ref<engine::Image> btn;
  std::string OnState;
  std::string OffState;

  // Shows OnState when on, else OffState (nothing without an image).
  void Show(bool on) const;
};

class SettingsPanel final : public engine::Component {
 public:
  BttonsOnOff _Vibration;
  BttonsOnOff Music;

  // Click sound, then the panel shown.
  void showSettings();
  // Flip the stored switch (1 -> 0, anything else -> 1), then refresh.
  void VibBtn();
  void SoundBtn();
  // Panel hidden, then the interstitial "CrossButton" through the ad countdown.
  void close();
  void PrivacyPolicyLink();
  // Sprites from the stored switches, music volume from the sound switch, and a 50 ms pulse
  // (given only while vibration is on) after cancelling any running one.
  void UpdateBtns();

  void Start() override { UpdateBtns(); }
};

}  // namespace game
