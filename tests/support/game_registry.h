// The registry that names every type the shipped content may hold (platform, package and game),
// filled once per test process, for tests that load real scenes.
#pragma once
#include "game/register.h"
#include "platform/engine/registry.h"

namespace testing_support {

inline engine::ComponentRegistry& GameRegistry() {
  static engine::ComponentRegistry registry;
  static bool filled = false;
  if (!filled) {
    game::RegisterAllComponents(registry);
    filled = true;
  }
  return registry;
}

}  // namespace testing_support
