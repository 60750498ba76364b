// Registration of the economy's component types (cash counters, floating cash labels, coin
// bursts, cash rain) and their editor fields for content files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterEconomyComponents(engine::ComponentRegistry& registry);

}  // namespace game
