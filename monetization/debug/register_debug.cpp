// Editor fields under the C++ member names.
#include "monetization/debug/register_debug.h"

#include "monetization/debug/custom_menu_database.h"
#include "monetization/debug/monetization_debugger.h"
#include "monetization/debug/test_ads.h"
#include "platform/engine/registry.h"
#include "platform/engine/ui_text.h"

namespace monetization {

// Each name is a string spelled apart from its member pointer, so renaming a C++ member leaves the
// registered name unchanged until the string is edited too.
void RegisterDebugComponents(engine::ComponentRegistry& r) {
  // Only the tunable values are registered. The rectangles are left out because Awake overwrites
  // them, and logsCount because it is counted at run time from 0.
  r.Component<MonetizationDebugger>("MonetizationDebugger")
      .Field("width", &MonetizationDebugger::width)
      .Field("height", &MonetizationDebugger::height)
      .Field("transparent", &MonetizationDebugger::transparent);
  // RewardCounter is the label reference; the similarly named rewardCount is the running number
  // and stays unregistered.
  r.Component<TestAds>("TestAds")
      .Field("RewardCounter", &TestAds::RewardCounter)
      .Method("ShowInterstitial", &TestAds::ShowInterstitial)
      .Method("ShowRewarded", &TestAds::ShowRewarded)
      .Method("ShowAppOpen", &TestAds::ShowAppOpen)
      .Method("BannerShow", &TestAds::BannerShow)
      .Method("BannerHide", &TestAds::BannerHide)
      .Method("BannerDestroy", &TestAds::BannerDestroy)
      .Method("MrecShow", &TestAds::MrecShow)
      .Method("MrecHide", &TestAds::MrecHide)
      .Method("MrecDestroy", &TestAds::MrecDestroy)
      .Method("ShowPrivacyPolicy", &TestAds::ShowPrivacyPolicy)
      .Method("ReloadScene", &TestAds::ReloadScene);
  // The type of the _inputValues field registered just below.
  r.Struct<CustomMenusInput>("CustomMenusInput")
      .Field("SplashScene", &CustomMenusInput::SplashScene)
      .Field("GameplayScene", &CustomMenusInput::GameplayScene)
      .Field("MenuScene", &CustomMenusInput::MenuScene)
      .Field("PrefabsFolder", &CustomMenusInput::PrefabsFolder);
  // The four paths appear as one nested record, not as fields of the component itself.
  r.Component<CustomMenuDatabase>("CustomMenuDatabase").Field("_inputValues", &CustomMenuDatabase::_inputValues);
}

}  // namespace monetization
