// AdBlockerDetector: after a scene change, requests the ad network's public ad-script address; when
// that fails while the device reports a connection, an ad-blocking network is assumed and a blocking
// pop-up with a retry button is shown (per the remote setting ShowAdBlockerPanel). Relies on
// platform/http.h; answers come back on the main thread through the dispatcher, and an answer to a
// probe that a newer one has replaced is dropped. Main thread.
#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace http {
struct Response;
}

namespace monetization {

class AdBlockerDetector final : public engine::Component {
 public:
  // The probe address (the ad network's public ad script, over HTTPS) and its time-out.
  static constexpr const char* kProbeAddress = "https://pagead2.googlesyndication.com/pagead/js/adsbygoogle.js";
  static constexpr float kProbeTimeoutSeconds = 10;

  engine::Ref<engine::GameObject> PopUp;
  bool PauseTimeScale = false;
  bool MuteAudioListner = false;
  engine::Ref<engine::Button> RetryBtn;
  bool adBlockEnabled = false;  // the last probe failed
  std::string googleAdUrl;      // set before each probe
  int testlvlnum = 5;           // the check runs on scene changes only above 5

  // The pop-up's buttons.
  void Retry();
  void ShowToast();

  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class ProbeKind { Check, Retry };
  void RunCheck();
  void Probe(ProbeKind kind);
  void OnProbeAnswer(ProbeKind kind, const http::Response& response);
  void ShowPopup(bool value);

  engine::Event<int>::Id scene_listener_ = 0;
  uint64_t probe_serial_ = 0;  // the probe whose answer counts
};

}  // namespace monetization
