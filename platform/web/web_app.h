// The web front end's run (namespace web): the same session as donut-sim and the window
// (platform/sim/session.h) in a page, one engine frame per animation frame; see web_app.cpp.
// The game's registration is the program's (app/web_main.cpp), as for the window.
#pragma once
#include "platform/sim/session.h"  // RunHooks

namespace web {

// Opens the session, the WebGL context and the page's events and starts the page's frame loop, then
// returns 0 (the page runs on); 1 when any of it fails, with the message shown on the page.
int RunWeb(const sim::RunHooks& hooks);

}  // namespace web
