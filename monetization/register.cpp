// Every package module's registration, in one place so that content can name any package type.
#include "monetization/register.h"

#include "monetization/hub/register_hub.h"
#include "monetization/networks/register_networks.h"
#include "monetization/pacing/register_pacing.h"
#include "monetization/remote/remote_hooks.h"
#include "platform/engine/registry.h"

namespace monetization {

void RegisterMonetizationComponents(engine::ComponentRegistry& registry) {
  RegisterHubComponents(registry);
  RegisterNetworkComponents(registry);
  RegisterPacingComponents(registry);
  // The hub reaches remote configuration and the Firebase start-up through its hooks.
  InstallRemoteHooks();
}

}  // namespace monetization
