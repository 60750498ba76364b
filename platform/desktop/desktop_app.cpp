// The desktop main loop.
#include "platform/desktop/desktop_app.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>  // glFinish, so render times include the GPU's work

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/desktop/audio_player.h"
#include "platform/desktop/feed.h"
#include "platform/desktop/frame_stats.h"
#include "platform/desktop/game_area.h"
#include "platform/desktop/input_map.h"
#include "platform/desktop/overlay.h"
#include "platform/desktop/recorder.h"
#include "platform/desktop/renderer.h"
#include "platform/desktop/scene_view.h"
#include "platform/desktop/sdl_events.h"
#include "platform/desktop/stand_in_overlays.h"
#include "platform/desktop/ui_painter.h"
#include "platform/desktop/ui_view.h"
#include "platform/desktop/window.h"
#include "platform/engine/debug_gui.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A long stall (a dragged window, a debugger) becomes one slow frame rather than a jump.
constexpr double kMaxFrameSeconds = 0.1;

}  // namespace

int RunDesktop(const DesktopOptions& options, const sim::RunHooks& hooks, std::ostream& out, std::ostream& err) {
  std::string error;
  std::vector<FeedEvent> feed;
  if (options.feed) {
    auto loaded = LoadFeed(*options.feed, &error);
    if (!loaded) {
      err << "donut: " << error << "\n";
      return 2;
    }
    feed = std::move(*loaded);
  }

  sim::SessionOptions session_options;
  session_options.data_dir = options.data_dir;
  session_options.content_dir = options.content_dir;
  session_options.seed = options.seed;
  session_options.profile = options.profile;
  std::unique_ptr<sim::Session> session = sim::Session::Open(session_options, hooks, &error);
  if (!session) {
    err << "donut: " << error << "\n";
    return 1;
  }
  engine::Engine& eng = session->GetEngine();

  std::unique_ptr<Window> window = Window::Open("Donut Runner", options.width, options.height, &error);
  if (!window) {
    err << "donut: " << error << "\n";
    return 1;
  }
  Renderer renderer;
  if (!renderer.Init(&error)) {
    err << "donut: renderer: " << error << "\n";
    return 1;
  }
  std::unique_ptr<UiPainter> painter = UiPainter::Create(&error);
  if (!painter) {
    err << "donut: " << error << "\n";
    return 1;
  }
  // The engine's screen is the game's area of the window: canvases and the camera's aspect follow it.
  GameArea area;
  auto follow_window = [&] {
    area = GameAreaIn(window->DrawableSize());
    eng.GetScreen().width = area.width;
    eng.GetScreen().height = area.height;
  };
  follow_window();

  AudioPlayer audio;  // made before the scene loads, so sounds played on awake are heard
  audio.OpenDevice();
  Overlay overlay;
  engine::DebugGui gui;
  ScriptRecorder recorder;
  AddStandInSources(overlay, [&](const nlohmann::json& step) {
    if (options.record) recorder.AddStep(eng.GetTime().unscaled_time, step);
  });
  InputMapper input(eng, gui, &overlay, options.record ? &recorder : nullptr);
  UiCollector ui;
  FrameStats stats;

  if (!session->Start(&error)) {
    err << "donut: " << error << "\n";
    return 1;
  }

  const Clock::time_point started = Clock::now();
  Clock::time_point last = started;
  size_t next_feed = 0;
  int64_t frames = 0;
  int code = 0;
  bool closed = false;
  // A content fault stops the game but not the window: its message stays on screen until the
  // window is closed or the panel's button pressed; --seconds and --screenshot then count real time.
  std::optional<Clock::time_point> stopped_at;
  double stopped_game_time = 0;
  bool quit_asked = false;
  for (bool quit = false; !quit;) {
    const Clock::time_point frame_start = Clock::now();
    const double dt = std::clamp(Seconds(frame_start - last), 1e-4, kMaxFrameSeconds);
    last = frame_start;

    const double game_now = eng.GetTime().unscaled_time;
    for (; next_feed < feed.size() && feed[next_feed].at <= game_now + 1e-9; ++next_feed) {
      SDL_Event fed = ToSdl(feed[next_feed].event, window->Id());
      SDL_PushEvent(&fed);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) closed = true;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) follow_window();
      if (std::optional<WindowEvent> w = FromSdl(e, window->PixelsPerUnit())) {
        w->position = area.FromWindow(w->position);
        input.Handle(*w);
      }
    }
    if (closed || quit_asked) break;

    // While the game is paused (minimised, or under a full-screen ad) the session still passes real
    // time to the engine and lets the stand-ins answer; the engine runs no frame of the game.
    const Clock::time_point logic_start = Clock::now();
    if (!stopped_at) {
      if (session->Frame(static_cast<float>(dt), &error)) {
        gui.RunPass(eng);
        ++frames;
      } else {
        err << "donut: " << error << "\n";
        code = 1;
        stopped_at = Clock::now();
        stopped_game_time = eng.GetTime().unscaled_time;
        overlay.Push({"content-fault", OverlayKind::Panel, "The game cannot go on", error, 0,
                      {{"Quit", [&quit_asked] { quit_asked = true; }}}});
      }
    }
    const Clock::time_point logic_end = Clock::now();
    const double now =
        stopped_at ? stopped_game_time + Seconds(logic_end - *stopped_at) : eng.GetTime().unscaled_time;
    audio.Update(eng);
    overlay.Update(Seconds(logic_end - started));

    const glm::ivec2 size = window->DrawableSize();
    const bool shoot = options.screenshot && now >= options.screenshot_after - 1e-9;
    if (!input.Minimized() || shoot) {
      renderer.Draw(CollectScene(eng), area.width, area.height, area.left);
      painter->Paint(ui.Collect(eng), gui, overlay, renderer.Textures(), {area.width, area.height},
                     static_cast<float>(dt), area.left, size.x);
      if (options.stats) glFinish();
    }
    if (options.stats) stats.Add(Millis(logic_end - logic_start), Millis(Clock::now() - logic_end));

    if (shoot) {
      if (!SavePng(options.screenshot->string(), size.x, size.y, ReadPixels(size.x, size.y), &error)) {
        err << "donut: " << error << "\n";
        code = 1;
      }
      quit = true;
    }
    if (options.seconds && now >= *options.seconds - 1e-9) quit = true;
    if (eng.QuitRequested()) quit = true;
    window->Swap();

    // Without vsync (a virtual display, or a driver that ignores it) the loop holds the game's
    // frame rate itself instead of spinning.
    const int fps = eng.GetDevice().target_frame_rate > 0 ? eng.GetDevice().target_frame_rate : 60;
    std::this_thread::sleep_until(frame_start + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(1.0 / fps)));
  }

  if (options.record) {
    if (!recorder.Save(*options.record, &error)) {
      err << "donut: " << error << "\n";
      code = 1;
    } else {
      engine::LogInfo("desktop", "recorded " + std::to_string(recorder.StepCount()) + " steps to " +
                                     options.record->string());
    }
  }
  out << "donut: ran " << frames << " frames (" << eng.GetTime().unscaled_time << " s), scene " << eng.ActiveScene()
      << ", " << eng.ObjectCount() << " objects" << (eng.QuitRequested() ? ", quit" : closed ? ", closed" : "")
      << "\n";
  if (options.stats) stats.Print(out);
  return code;
}

}  // namespace desktop
