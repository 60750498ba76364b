// The splash's loading bars: SplashLoadingDummy fills an image over LoadingDuration seconds of
// scaled game time (so it stops while the time scale is 0) and then loads the scene with build index
// SceneToLoadIndex; DemoLoading does the same and also registers four demonstration remote defaults
// and asks for 60 frames per second. Relies on FirebaseRemote for the defaults. Main thread.
#pragma once
#include "monetization/splash/splash_callback.h"
#include "platform/engine/object.h"

namespace engine {
class Image;
}

namespace monetization {

class SplashLoadingDummy : public SplashCallback {
 public:
  engine::Ref<engine::Image> LoadingBar;
  float LoadingDuration = 7;
  int SceneToLoadIndex = 1;

  void OnPolicyAccepted() override;

 protected:
  engine::Routine Fill();

 private:
  bool loading_ = false;  // a second acceptance does not start a second bar
};

class DemoLoading final : public SplashLoadingDummy {
 public:
  void Awake() override;
};

}  // namespace monetization
