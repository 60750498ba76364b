// Registration of the device-performance components for content files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterPerformanceComponents(engine::ComponentRegistry& registry);

}  // namespace game
