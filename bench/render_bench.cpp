// Render cost of the window in the heaviest level while a line of 50 donuts runs down it, on
// Mesa's software GL with one rasterising thread (LP_NUM_THREADS=1 unless already set), 540 x 960:
// the level played as level_frame_bench plays it (level_run.h), and each frame drawn as the window
// draws it (the scene gathered, the renderer, the UI painter, then glFinish so the GPU's work
// counts), timed from the end of the frame's logic to the finish, as `donut --stats` times it.
// Without a display it runs itself again under xvfb-run. Reports the median and p99 render time
// of the frames after the first two seconds, the rasteriser threads' processor time per frame
// (what glFinish waits for; with --compare it includes the extra pictures), and per frame
// (medians and maxima): mesh items in the view, those drawn after culling, draw calls, state
// changes, triangles, and the UI's draw calls and vertices. Exits non-zero, with the reason, when
// it cannot run.
// --compare=N: every Nth frame, the scene is drawn again three ways and read back: each item alone
// in the scene's order, unculled and fogged throughout (the reference), batched and culled at full
// detail with the fog only where it can show, and as the window draws it; it fails when the second
// differs from the reference in more than 0.2% of the pixels (by more than 3 in a channel:
// rounding, and surfaces in one plane drawn in another order) or the third in more than 1% (coarse
// silhouettes).
//   render_bench [--frames=N] [--size=WxH] [--png=FILE] [--compare=N]   (FILE: the last frame drawn)
#include <SDL.h>
#include <unistd.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/level_run.h"
#include "platform/desktop/game_area.h"
#include "platform/desktop/overlay.h"
#include "platform/desktop/renderer.h"
#include "platform/desktop/scene_view.h"
#include "platform/desktop/ui_painter.h"
#include "platform/desktop/ui_view.h"
#include "platform/desktop/window.h"
#include "platform/engine/debug_gui.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Samples {
  std::vector<double> values;
  void Add(double v) { values.push_back(v); }
  double Percentile(int p) const {
    if (values.empty()) return 0;
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * static_cast<size_t>(p) / 100)];
  }
  double Max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

// Pixels of two pictures of the same size that differ by more than kChannelTolerance in a channel.
constexpr int kChannelTolerance = 3;
struct Picture {
  int differing = 0;
  auto operator<=>(const Picture&) const = default;
};
Picture Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  Picture p;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    bool differs = false;
    for (size_t k = 0; k < 3; ++k) differs |= std::abs(int(a[i + k]) - int(b[i + k])) > kChannelTolerance;
    p.differing += differs ? 1 : 0;
  }
  return p;
}

// Processor time so far of Mesa's rasteriser threads (named llvmpipe-N), from the scheduler's
// per-thread run time: the GL work that glFinish waits for, apart from the machine's other load.
double RasterThreadsMs() {
  double ns = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (!std::getline(comm, name) || name.rfind("llvmpipe", 0) != 0) continue;
    std::ifstream sched(task.path() / "schedstat");
    double run = 0;
    if (sched >> run) ns += run;
  }
  return ns / 1e6;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "render_bench could not run: %s\n", why.c_str());
  return 1;
}

// Runs this binary again under a virtual display of its own.
int UnderXvfb(char** argv) {
  std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                             const_cast<char*>("-screen 0 1280x1280x24")};
  static std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  args.push_back(self.data());
  for (char** a = argv + 1; *a; ++a) args.push_back(*a);
  args.push_back(nullptr);
  execvp(args[0], args.data());
  return Fail("no display, and xvfb-run cannot start");
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 1800, width = 540, height = 960;
  std::string png;
  int compare_every = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--frames=", 9) == 0) {
      frames = std::atoi(argv[i] + 9);
    } else if (std::sscanf(argv[i], "--size=%dx%d", &width, &height) == 2) {
    } else if (std::strncmp(argv[i], "--compare=", 10) == 0) {
      compare_every = std::atoi(argv[i] + 10);
    } else if (std::strncmp(argv[i], "--png=", 6) == 0) {
      png = argv[i] + 6;
    } else {
      std::fprintf(stderr, "usage: render_bench [--frames=N] [--size=WxH] [--png=FILE] [--compare=N]\n");
      return 2;
    }
  }
  if (const char* display = std::getenv("DISPLAY"); !display || !*display) return UnderXvfb(argv);
  setenv("LP_NUM_THREADS", "1", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  std::string error;
  std::unique_ptr<desktop::Window> window = desktop::Window::Open("render bench", width, height, &error);
  if (!window) return Fail(error);
  SDL_GL_SetSwapInterval(0);
  desktop::Renderer renderer;
  if (!renderer.Init(&error)) return Fail("renderer: " + error);
  std::unique_ptr<desktop::UiPainter> painter = desktop::UiPainter::Create(&error);
  if (!painter) return Fail(error);
  const desktop::GameArea area = desktop::GameAreaIn(window->DrawableSize());

  bench::RegisterAll();
  bench::Run run;
  const auto fit_screen = [&](engine::Engine& e) {
    e.GetScreen().width = area.width;
    e.GetScreen().height = area.height;
  };
  if (!bench::Launch(run, bench::kHeaviestLevel, "render-bench", fit_screen)) return Fail("the first run: " + run.error);

  desktop::Overlay overlay;
  engine::DebugGui gui;
  desktop::UiCollector ui;
  Samples render_ms, items, drawn, draws, changes, triangles, ui_draws, ui_vertices;
  Picture worst_exact, worst_coarse;
  int compared = 0;
  constexpr int kWarmUp = 120;  // two seconds: first uploads of meshes, textures and glyphs
  int replays = 0;
  double raster_start_ms = 0;
  for (int frame = 0; frame < frames; ++frame) {
    engine::Engine& e = run.session->GetEngine();
    if (!bench::Running(e)) {
      ++replays;
      if (!bench::Replay(run, bench::kHeaviestLevel)) return Fail("replay " + std::to_string(replays) + ": " + run.error);
    }
    if (!bench::Step(run)) return Fail("a frame: " + run.error);
    gui.RunPass(e);
    const Clock::time_point t0 = Clock::now();
    renderer.Draw(desktop::CollectScene(e), area.width, area.height, area.left);
    painter->Paint(ui.Collect(e), gui, overlay, renderer.Textures(), {area.width, area.height}, bench::kFrame,
                   area.left, window->DrawableSize().x);
    glFinish();
    const Clock::time_point t1 = Clock::now();
    const glm::ivec2 size = window->DrawableSize();
    if (!png.empty() && frame == frames - 1 &&
        !desktop::SavePng(png, size.x, size.y, desktop::ReadPixels(size.x, size.y), &error))
      return Fail(error);
    if (frame == kWarmUp) raster_start_ms = RasterThreadsMs();
    if (frame >= kWarmUp) {
      render_ms.Add(std::chrono::duration<double, std::milli>(t1 - t0).count());
      const desktop::RenderCounts& c = renderer.Counts();
      items.Add(c.items);
      drawn.Add(c.drawn);
      draws.Add(c.draw_calls);
      changes.Add(c.state_changes);
      triangles.Add(c.triangles);
      ui_draws.Add(painter->Counts().draw_calls);
      ui_vertices.Add(painter->Counts().vertices);
    }
    // The scene alone, drawn each item by itself, then batched and culled at full detail, then as
    // the window draws it.
    if (compare_every > 0 && frame % compare_every == 0) {
      const desktop::SceneView view = desktop::CollectScene(e);
      std::vector<uint8_t> pictures[3];
      const desktop::RenderOptions ways[3] = {{false, false, false, false}, {true, true, false, true}, {}};
      for (int w = 0; w < 3; ++w) {
        renderer.SetOptions(ways[w]);
        renderer.Draw(view, area.width, area.height, area.left);
        pictures[w] = desktop::ReadPixels(size.x, size.y);
      }
      renderer.SetOptions({});
      worst_exact = std::max(worst_exact, Compare(pictures[0], pictures[1]));
      worst_coarse = std::max(worst_coarse, Compare(pictures[0], pictures[2]));
      ++compared;
    }
    window->Swap();
    SDL_PumpEvents();
  }
  const double raster_ms = RasterThreadsMs() - raster_start_ms;
  const std::string gl = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  run.bot.reset();
  run.session.reset();
  std::filesystem::remove_all(run.data);
  if (render_ms.values.empty()) return Fail("no frames after the warm-up");

  std::printf("render_bench: %s, %dx%d, LP_NUM_THREADS=%s, %zu frames measured, %d replays\n", gl.c_str(), area.width,
              area.height, std::getenv("LP_NUM_THREADS"), render_ms.values.size(), replays);
  std::printf("render_ms median %.2f p99 %.2f max %.2f\n", render_ms.Percentile(50), render_ms.Percentile(99),
              render_ms.Max());
  std::printf("raster_thread_ms per frame %.2f (the rasteriser threads' processor time, mean)\n",
              raster_ms / static_cast<double>(render_ms.values.size()));
  const auto row = [](const char* name, const Samples& s) {
    std::printf("%-14s median %8.0f max %8.0f\n", name, s.Percentile(50), s.Max());
  };
  row("items", items);
  row("drawn", drawn);
  row("draw_calls", draws);
  row("state_changes", changes);
  row("triangles", triangles);
  row("ui_draw_calls", ui_draws);
  row("ui_vertices", ui_vertices);
  if (compared == 0) return 0;
  const double pixels = static_cast<double>(width) * height;
  std::printf("compared %d frames with each item drawn alone: at most %d pixels (%.3f%%) differ by more than %d "
              "in a channel, batched and culled; %d (%.3f%%) with the coarse meshes too\n",
              compared, worst_exact.differing, 100 * worst_exact.differing / pixels, kChannelTolerance,
              worst_coarse.differing, 100 * worst_coarse.differing / pixels);
  // Batching and culling change the rounding, and which of two surfaces in one plane shows where they
  // touch (a flattened donut on a machine's plate); coarse meshes move some silhouettes by a pixel.
  if (worst_exact.differing > pixels * 0.002 || worst_coarse.differing > pixels * 0.01)
    return Fail("the batched picture differs from drawing each item alone");
  return 0;
}
