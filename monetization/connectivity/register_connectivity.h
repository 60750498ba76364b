// Content registration of the connectivity module (InternetPanelManager, NoInternetPanel,
// AdBlockerDetector, PopupStatus).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace monetization {

void RegisterConnectivityComponents(engine::ComponentRegistry& registry);

}  // namespace monetization
