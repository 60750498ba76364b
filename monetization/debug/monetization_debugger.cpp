// The corner rectangles (GUI pixels, origin top-left) and the press counter.
#include "monetization/debug/monetization_debugger.h"

#include "monetization/core/ad_constants.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace monetization {

// The rectangles are worked out once here, so a later change of screen size, width or height does
// not move them. On a 1000 by 800 screen the default fractions give w = 200 and h = 200, which
// puts bottomRight at (800, 600) and topMid at (400, 0).
void MonetizationDebugger::Awake() {
  const engine::Screen& screen = GetEngine().GetScreen();
  const float w = width * static_cast<float>(screen.width);
  const float h = height * static_cast<float>(screen.height);
  const float sw = static_cast<float>(screen.width);
  const float sh = static_cast<float>(screen.height);
  topMid = {(sw - w) / 2, 0, w, h};
  bottomLeft = {0, sh - h, w, h};
  bottomRight = {sw - w, sh - h, w, h};
}

void MonetizationDebugger::Start() { GetEngine().Destroy(Owner(), kLifetimeSeconds); }

void MonetizationDebugger::OnGui(engine::DebugGui& gui) {
  gui.SetColor(transparent);
  if (!gui.Button(bottomRight, "Use Logs")) return;
  // Equality, not a minimum, lets only the fifth press through; from the sixth on the handler
  // returns here.
  if (++logsCount != kPressesToEnable) return;
  AdConstants::EnableLogs();
  engine::SetLogOptions({.to_stderr = true, .stderr_level = engine::LogLevel::Info});
}

}  // namespace monetization
