// NoInternetPanel: the no-internet pop-up's own behaviour. While it lives the game is paused
// (time scale 0, audio paused, per its flags) and the banners are hidden; its retry button removes
// it when the connection is back, and otherwise tells the user (English) or opens the Wi-Fi picker.
// Relies on the hub (banners, its panel manager), MobileToast and platform/android.h. Main thread.
#pragma once
#include "platform/engine/component.h"

namespace monetization {

class NoInternetPanel final : public engine::Component {
 public:
  bool PauseTimeScale = true;
  bool MuteAudioListner = true;

  void Panel_RetryBtn();

  void Start() override;
  void OnDestroy() override;

 private:
  void PauseBackground(bool pause);
  bool shown_ = false;  // Start ran, so the destruction has something to undo
};

}  // namespace monetization
