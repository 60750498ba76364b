// Registration of the monetization package's component types for content files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace monetization {

void RegisterMonetizationComponents(engine::ComponentRegistry& registry);

}  // namespace monetization
