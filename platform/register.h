// Registration of every component type the platform layer offers content files: the engine's own
// and those of the facilities beside it (camera rig, joystick).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace platform {

void RegisterPlatformComponents(engine::ComponentRegistry& registry);

}  // namespace platform
