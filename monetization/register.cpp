// Every package module's registration, in one place so that content can name any package type.
#include "monetization/register.h"

#include "platform/engine/registry.h"

namespace monetization {

void RegisterMonetizationComponents(engine::ComponentRegistry& registry) { (void)registry; }

}  // namespace monetization
