// Registration of the upgrade panel and its upgrade records, with their editor fields and the
// panel's content-callable operations.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterUpgradeComponents(engine::ComponentRegistry& registry);

}  // namespace game
