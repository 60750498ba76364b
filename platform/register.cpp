// The platform layer's registrations in one place.
#include "platform/register.h"

#include "platform/camera_rig.h"
#include "platform/engine/registry.h"
#include "platform/joystick.h"

namespace platform {

void RegisterPlatformComponents(engine::ComponentRegistry& registry) {
  engine::RegisterEngineComponents(registry);
  rig::RegisterCameraRigComponents(registry);
  controls::RegisterJoystickComponents(registry);
}

}  // namespace platform
