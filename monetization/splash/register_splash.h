// Content registration of the splash module (SplashManager, SplashPolicyPanel, the loading bars,
// PrivacyPolicyBtn, EventSystemEnabler).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace monetization {

void RegisterSplashComponents(engine::ComponentRegistry& registry);

}  // namespace monetization
