// The bar's routine. A duration of 0 or less fills at once, rather than dividing by it.
#include "monetization/splash/splash_loading.h"

#include "monetization/remote/firebase_remote.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui_graphic.h"

namespace monetization {

// Runs the loading bar from acceptance to the scene change. The first acceptance sets a flag and
// starts Fill, which advances once per frame and loads the scene when progress reaches 1; without
// a bar image it still keeps the time.
void SplashLoadingDummy::OnPolicyAccepted() {
  if (loading_) return;
  loading_ = true;
  StartRoutine(Fill());
}

engine::Routine SplashLoadingDummy::Fill() {
  float progress = 0;
  while (progress < 1) {
    // With 7 seconds, a 0.07 s frame adds 0.01; the last step may pass 1.
    progress = LoadingDuration > 0 ? progress + GetEngine().GetTime().delta_time / LoadingDuration : 1.0f;
    if (LoadingBar) LoadingBar->SetFillAmount(progress);
    co_await engine::NextFrame{};
  }
  GetEngine().LoadScene(SceneToLoadIndex);
}

void DemoLoading::Awake() {
  // The literal's type picks the stored type, so 0.99f answers GetValueFloat and 25 answers
  // GetValueInteger.
  FirebaseRemote::AddOrUpdateValue("floatvalue", 0.99f);
  FirebaseRemote::AddOrUpdateValue("intvalue", 25);
  FirebaseRemote::AddOrUpdateValue("booleanvalue", true);
  FirebaseRemote::AddOrUpdateValue("stringvalue", "string value specidied");
  GetEngine().GetDevice().target_frame_rate = 60;
}

}  // namespace monetization
