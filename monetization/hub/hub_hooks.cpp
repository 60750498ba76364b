// The hub's hook table.
#include "monetization/hub/hub_hooks.h"

namespace monetization {

HubHooks& GetHubHooks() {
  static HubHooks hooks;
  return hooks;
}

void ResetHubHooks() { GetHubHooks() = HubHooks{}; }

}  // namespace monetization
