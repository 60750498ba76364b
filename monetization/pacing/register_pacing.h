// Registration of the ad-pacing component types (AdTimer, AvoidAppOpen, RewardedAdAdapter).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace monetization {

void RegisterPacingComponents(engine::ComponentRegistry& registry);

}  // namespace monetization
