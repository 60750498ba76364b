// The adapters' content names.
#include "monetization/networks/register_networks.h"

#include "monetization/networks/ad_network_admob.h"
#include "monetization/networks/ad_network_applovin.h"
#include "platform/engine/registry.h"

namespace monetization {

// Content files find the adapters by these strings, so keep them unchanged even if a class is
// renamed.
void RegisterNetworkComponents(engine::ComponentRegistry& r) {
  r.Component<AdNetworkAdmob>("AdNetworkAdmob");
  r.Component<AdNetworkAppLovin>("AdNetworkAppLovin");
}

}  // namespace monetization
