// Registration of the hub's component and record types, and its enums by name, for content files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace monetization {

void RegisterHubComponents(engine::ComponentRegistry& registry);

}  // namespace monetization
