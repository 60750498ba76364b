// The desktop front end's run: the same session as donut-sim (platform/sim/session.h: data folder,
// settings, logs, content, profile) played in a window at the real frame rate. Each frame: window
// events to the engine (input_map.h), one engine frame and the debug GUI pass, the audio requests,
// then the scene (renderer.h), the UI, the debug GUI and the overlays (ui_painter.h) are drawn.
// The engine's screen follows the window's drawable size. Game code never sees SDL, GL or ImGui.
// Exit codes as donut-sim's: 0 done, 1 a runtime failure (no display, bad content), 2 bad input.
#pragma once
#include <iosfwd>

#include "platform/desktop/options.h"
#include "platform/sim/session.h"  // RunHooks

namespace desktop {

int RunDesktop(const DesktopOptions& options, const sim::RunHooks& hooks, std::ostream& out, std::ostream& err);

}  // namespace desktop
