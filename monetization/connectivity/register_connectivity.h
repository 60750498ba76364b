// Content registration of the connectivity module (InternetPanelManager, NoInternetPanel,
// AdBlockerDetector, PopupStatus) and its service of the hub's connectivity hooks.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace monetization {

void RegisterConnectivityComponents(engine::ComponentRegistry& registry);
// Points the hub's connectivity hooks (hub_hooks.h) at the poller and the panel manager.
void InstallConnectivityHooks();

}  // namespace monetization
