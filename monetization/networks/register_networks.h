// Registration of the two ad-network adapters (AdNetworkAdmob, AdNetworkAppLovin) for content files.
// They have no editor fields: every id and setting comes from the hub at run time.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace monetization {

void RegisterNetworkComponents(engine::ComponentRegistry& registry);

}  // namespace monetization
