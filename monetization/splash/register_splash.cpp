// Editor fields under the C++ member names; button handlers are callable from content.
#include "monetization/splash/register_splash.h"

#include "monetization/splash/event_system_enabler.h"
#include "monetization/splash/privacy_policy_btn.h"
#include "monetization/splash/splash_loading.h"
#include "monetization/splash/splash_manager.h"
#include "monetization/splash/splash_policy_panel.h"
#include "platform/engine/event_system.h"
#include "platform/engine/registry.h"
#include "platform/engine/ui.h"

namespace monetization {

// Ties the splash components to the text names that scenes and templates use, passing the registry
// member pointers so content can fill fields and call a handler. The strings are separate from the
// C++ identifiers, so renaming a member leaves existing content working only while its string
// stays the same.
void RegisterSplashComponents(engine::ComponentRegistry& r) {
  // PolicyPanel is left out because it holds the panel instantiated at run time. Callback can name
  // either loading bar below, as both derive from the abstract SplashCallback.
  r.Component<SplashManager>("SplashManager")
      .Field("Callback", &SplashManager::Callback)
      .File("resourcePath", &SplashManager::resourcePath, engine::FileKind::Resource);
  r.Component<SplashPolicyPanel>("SplashPolicyPanel")
      .Field("m_AcceptBtn", &SplashPolicyPanel::m_AcceptBtn)
      .Field("m_PolicyBtn", &SplashPolicyPanel::m_PolicyBtn)
      .Field("m_Canvas", &SplashPolicyPanel::m_Canvas);
  // The private loading_ guard is run-time state, so content cannot set it.
  r.Component<SplashLoadingDummy>("SplashLoadingDummy")
      .Field("LoadingBar", &SplashLoadingDummy::LoadingBar)
      .Field("LoadingDuration", &SplashLoadingDummy::LoadingDuration)
      .Field("SceneToLoadIndex", &SplashLoadingDummy::SceneToLoadIndex);
  // These fields are inherited from SplashLoadingDummy; keep both lists in step.
  r.Component<DemoLoading>("DemoLoading")
      .Field("LoadingBar", &DemoLoading::LoadingBar)
      .Field("LoadingDuration", &DemoLoading::LoadingDuration)
      .Field("SceneToLoadIndex", &DemoLoading::SceneToLoadIndex);
  r.Component<PrivacyPolicyBtn>("PrivacyPolicyBtn").Method("VisitWebsite", &PrivacyPolicyBtn::VisitWebsite);
  r.Component<EventSystemEnabler>("EventSystemEnabler")
      .Field("m_EventSystem", &EventSystemEnabler::m_EventSystem)
      .Field("m_InputModule", &EventSystemEnabler::m_InputModule);
}

}  // namespace monetization
