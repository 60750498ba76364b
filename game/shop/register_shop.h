// Registration of the shop's component types and enumerations for content files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterShopComponents(engine::ComponentRegistry& registry);

}  // namespace game
