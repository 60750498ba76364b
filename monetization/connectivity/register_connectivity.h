// Content registration of the connectivity module (InternetPanelManager, NoInternetPanel,
// AdBlockerDetector, PopupStatus) and its service of the hub's connectivity hooks.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace monetization {

void RegisterConnectivityComponents(engine::ComponentRegistry& registry);

}  // namespace monetization
