// The hook table and the touch field's started flag.
#include "game/core/flow_hooks.h"

namespace game {
namespace {

bool g_touch_flag = false;

}  // namespace

FlowHooks& Hooks() {
  static FlowHooks hooks;
  return hooks;
}

void ResetHooks() {
  Hooks() = FlowHooks{};
  g_touch_flag = false;
}

bool TouchFieldFlag() { return g_touch_flag; }
void SetTouchFieldFlag(bool on) { g_touch_flag = on; }

}  // namespace game
