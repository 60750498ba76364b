// The web page's run: the same session as donut-sim and the window (platform/sim/session.h), with
// the content packed beside the program (/content) and the settings in the browser (web_prefs.cpp).
// Each animation frame: one engine frame and the debug GUI pass, the audio requests, then the scene
// (the desktop's renderer on WebGL 2), the UI, the debug GUI and the overlays (web_painter.h).
// The page's events go through the desktop's input mapping (input_map.h), so they reach the game as
// the window's do: the first finger (or the left mouse button) is the finger, positions in pixels
// of the game's area; Escape is the back key; losing focus is the notification shade; a hidden page
// (another tab, a locked phone) is the home button: paused and silent until it is shown again. The
// browser's online state is the device's reachability. A landscape window shows the portrait game
// as a centred column (game_area.h).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/audio_player.h"
#include "platform/desktop/game_area.h"
#include "platform/desktop/input_map.h"
#include "platform/desktop/overlay.h"
#include "platform/desktop/renderer.h"
#include "platform/desktop/scene_view.h"
#include "platform/desktop/stand_in_overlays.h"
#include "platform/desktop/ui_view.h"
#include "platform/engine/debug_gui.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs.h"
#include "platform/engine/ui_button.h"
#include "platform/sim/ad_sim_scheduler.h"
#include "platform/sim/firebase_remote_sim.h"
#include "platform/sim/network_sim.h"
#include "platform/sim/session.h"
#include "platform/web/web_app.h"
#include "platform/web/web_painter.h"

EM_JS(void, donut_page_failed, (const char* message), { Module.donutPage.failed(UTF8ToString(message)); });
EM_JS(void, donut_page_frame, (double logic_ms, int scene, int paused), { Module.donutPage.frame(logic_ms, scene, paused); });
EM_JS(int, donut_page_online, (), { return navigator.onLine ? 1 : 0; });
EM_JS(void, donut_page_closed, (), { Module.donutPage.closed(); });

namespace web {
namespace {

constexpr const char* kCanvas = "#game";
constexpr const char* kTouchLayer = "#ui";
// A long stall (a hidden tab coming back) becomes one slow frame rather than a jump.
constexpr double kMaxFrameSeconds = 0.1;

struct App {
  std::unique_ptr<sim::Session> session;
  std::unique_ptr<desktop::Renderer> renderer;
  WebPainter painter;
  desktop::AudioPlayer audio;
  desktop::Overlay overlay;
  engine::DebugGui gui;
  std::unique_ptr<desktop::InputMapper> input;
  desktop::UiCollector ui;
  std::vector<desktop::UiItem> items;  // the last frame's, for the page's query
  desktop::GameArea area;
  glm::ivec2 window{1, 1};
  double last_ms = 0;
  double started_ms = 0;
  bool stopped = false;
  long touch = -1;  // the finger that steers
};
App* g_app = nullptr;

engine::Engine& Eng() { return g_app->session->GetEngine(); }

// The canvas's drawing buffer follows its size on the page, in device pixels.
void FollowCanvas() {
  double css_w = 0, css_h = 0;
  emscripten_get_element_css_size(kCanvas, &css_w, &css_h);
  const double ratio = emscripten_get_device_pixel_ratio();
  const glm::ivec2 size(std::max(1, static_cast<int>(css_w * ratio + 0.5)), std::max(1, static_cast<int>(css_h * ratio + 0.5)));
  if (size == g_app->window) return;
  g_app->window = size;
  emscripten_set_canvas_element_size(kCanvas, size.x, size.y);
  g_app->area = desktop::GameAreaIn(size);
  Eng().GetScreen().width = g_app->area.width;
  Eng().GetScreen().height = g_app->area.height;
}

glm::vec2 ToArea(double css_x, double css_y) {
  const auto ratio = static_cast<float>(emscripten_get_device_pixel_ratio());
  return g_app->area.FromWindow(glm::vec2(static_cast<float>(css_x), static_cast<float>(css_y)) * ratio);
}

void Handle(desktop::WindowEvent::Kind kind, glm::vec2 position = glm::vec2(0)) {
  desktop::WindowEvent e;
  e.kind = kind;
  e.position = position;
  g_app->input->Handle(e);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void*) {
  using Kind = desktop::WindowEvent::Kind;
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& t = event->touches[i];
    if (!t.isChanged) continue;
    const glm::vec2 p = ToArea(t.targetX, t.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART && g_app->touch < 0) {
      g_app->touch = t.identifier;
      Handle(Kind::MouseDown, p);
    } else if (t.identifier == g_app->touch) {
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        Handle(Kind::MouseMove, p);
      } else {
        Handle(Kind::MouseUp, p);
        g_app->touch = -1;
      }
    }
  }
  return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*) {
  using Kind = desktop::WindowEvent::Kind;
  const glm::vec2 p = ToArea(event->targetX, event->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    Handle(Kind::MouseMove, p);
  } else if (event->button == 0) {
    Handle(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Kind::MouseDown : Kind::MouseUp, p);
  }
  return EM_TRUE;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* event, void*) {
  if (event->repeat || std::string_view(event->key) != "Escape") return EM_FALSE;
  Handle(desktop::WindowEvent::Kind::BackKey);
  return EM_TRUE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
  Handle(type == EMSCRIPTEN_EVENT_BLUR ? desktop::WindowEvent::Kind::FocusLost : desktop::WindowEvent::Kind::FocusGained);
  return EM_FALSE;
}

// Hidden: the frames stop with the page's animation frames, so the pause and the silence are made
// here at once rather than by the next frame.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  Handle(event->hidden ? desktop::WindowEvent::Kind::Minimized : desktop::WindowEvent::Kind::Restored);
  g_app->audio.Update(Eng());
  if (!event->hidden) g_app->last_ms = emscripten_get_now();
  return EM_FALSE;
}

void Stop(const std::string& error) {
  engine::LogError("web", error);
  g_app->stopped = true;
  g_app->overlay.Push({"content-fault", desktop::OverlayKind::Panel, "The game cannot go on", error, 0, {}});
}

void Frame() {
  App& app = *g_app;
  const double now = emscripten_get_now();
  const double dt = std::clamp((now - app.last_ms) / 1000.0, 1e-4, kMaxFrameSeconds);
  app.last_ms = now;
  FollowCanvas();
  engine::Engine& eng = Eng();
  std::string error;
  const double logic_start = emscripten_get_now();
  if (!app.stopped) {
    if (app.session->Frame(static_cast<float>(dt), &error)) {
      app.gui.RunPass(eng);
    } else {
      Stop(error);
    }
  }
  const double logic_ms = emscripten_get_now() - logic_start;
  app.audio.Update(eng);
  app.overlay.Update((now - app.started_ms) / 1000.0);
  app.items = app.ui.Collect(eng);
  app.renderer->Draw(desktop::CollectScene(eng), app.area.width, app.area.height, app.area.left);
  app.painter.Paint(app.items, app.gui, app.overlay, {app.area.width, app.area.height}, app.area.left, app.window);
  donut_page_frame(logic_ms, eng.ActiveScene(), eng.Paused() ? 1 : 0);
  // The game closed itself (the back key on its main screen): as the window closes, the page stops,
  // with the settings flushed.
  if (eng.QuitRequested()) {
    eng.GetPrefs().Save();
    emscripten_cancel_main_loop();
    donut_page_closed();
  }
}

}  // namespace
}  // namespace web

// The page's view of the game (for its tests and tools): the scene, whether the game is paused, and
// the buttons shown, each with its object path and rect in CSS pixels of the page. The caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* donut_web_query() {
  using web::g_app;
  nlohmann::json out = nlohmann::json::object();
  if (g_app) {
    engine::Engine& eng = web::Eng();
    out["scene"] = eng.ActiveScene();
    out["paused"] = eng.Paused();
    out["quit"] = eng.QuitRequested();
    out["online"] = sim::DeviceReachable();
    const auto ratio = static_cast<float>(emscripten_get_device_pixel_ratio());
    nlohmann::json buttons = nlohmann::json::array();
    for (const desktop::UiItem& item : g_app->items) {
      if (item.kind != desktop::UiItem::Kind::Image || !item.owner || !item.raycast_target) continue;
      if (!item.owner->GetComponent<engine::Button>()) continue;
      const desktop::PixelRect& r = item.rect;
      buttons.push_back({{"path", item.owner->Path()},
                         {"x", (r.x + static_cast<float>(g_app->area.left)) / ratio},
                         {"y", r.y / ratio},
                         {"width", r.width / ratio},
                         {"height", r.height / ratio}});
    }
    out["buttons"] = std::move(buttons);
    // The stand-ins' panels (ads, forms) and their buttons.
    nlohmann::json overlays = nlohmann::json::array();
    const glm::vec2 area(static_cast<float>(g_app->area.width), static_cast<float>(g_app->area.height));
    for (const desktop::OverlayLayout& l : g_app->overlay.Layout(area.x, area.y)) {
      nlohmann::json panel = {{"id", l.item->id},
                              {"title", l.item->title},
                              {"modal", l.item->kind == desktop::OverlayKind::Panel},
                              {"buttons", nlohmann::json::array()}};
      for (size_t b = 0; b < l.buttons.size(); ++b) {
        const desktop::PixelRect& r = l.buttons[b];
        panel["buttons"].push_back({{"label", l.item->buttons[b].label},
                                    {"x", (r.x + static_cast<float>(g_app->area.left)) / ratio},
                                    {"y", r.y / ratio},
                                    {"width", r.width / ratio},
                                    {"height", r.height / ratio}});
      }
      overlays.push_back(std::move(panel));
    }
    out["overlays"] = std::move(overlays);
  }
  const std::string text = out.dump();
  char* copy = static_cast<char*>(malloc(text.size() + 1));
  std::copy(text.c_str(), text.c_str() + text.size() + 1, copy);
  return copy;
}

// The browser's online and offline events: the device's reachability, as the "online" script step sets it.
extern "C" EMSCRIPTEN_KEEPALIVE void donut_web_online(int online) {
  if (web::g_app) sim::SetOnline(web::Eng(), online != 0);
}

namespace web {

int RunWeb(const sim::RunHooks& hooks) {
  // No threads in the page: the stand-ins answer on the main thread at each frame's Tick.
  sim::AdSimScheduler::Instance().RunOnTickThread();
  sim::RunRemoteConfigOnTickThread();

  g_app = new App();
  App& app = *g_app;
  sim::SessionOptions options;
  options.data_dir = "/data";
  options.content_dir = "/content";
  std::string error;
  app.session = sim::Session::Open(options, hooks, &error);
  if (!app.session) {
    donut_page_failed(error.c_str());
    return 1;
  }

  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.antialias = EM_TRUE;
  attributes.preserveDrawingBuffer = EM_TRUE;  // screenshots read what was drawn
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    donut_page_failed("this browser has no WebGL 2");
    return 1;
  }
  emscripten_webgl_make_context_current(context);
  app.renderer = std::make_unique<desktop::Renderer>();
  if (!app.renderer->Init(&error)) {
    donut_page_failed(("renderer: " + error).c_str());
    return 1;
  }
  FollowCanvas();

  app.audio.OpenDevice();  // before the scene loads, so sounds played on awake are heard
  desktop::AddStandInSources(app.overlay);
  app.input = std::make_unique<desktop::InputMapper>(Eng(), app.gui, &app.overlay, nullptr);

  if (!app.session->Start(&error)) {
    donut_page_failed(error.c_str());
    return 1;
  }
  if (!donut_page_online()) sim::SetOnline(Eng(), false);

  emscripten_set_touchstart_callback(kTouchLayer, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kTouchLayer, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kTouchLayer, nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kTouchLayer, nullptr, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(kTouchLayer, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(kTouchLayer, nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(kTouchLayer, nullptr, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocus);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocus);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);

  app.started_ms = app.last_ms = emscripten_get_now();
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}

}  // namespace web
