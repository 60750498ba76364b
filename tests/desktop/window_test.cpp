// The game in a real window under a virtual display: a screenshot of the game scene shows the
// road, a donut and the main menu where a headless session of the same content puts them, and a
// session driven through the window's input and recorded replays headless to the same progress.
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "desktop_test_support.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/material.h"
#include "platform/engine/render.h"
#include "platform/engine/texture.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_rect.h"
#include "platform/sim/session.h"
#include "support/run_sim.h"  // the splash of an accepted install
#include "support/temp_dir.h"

namespace {

using testing_support::RunSim;
using testing_support::Slurp;

constexpr int kWidth = 540, kHeight = 960;
// Past the splash of an accepted install and the camera's first blend, so the view has settled.
constexpr double kAfter = testing_support::kSplashSeconds + 1.5;

// A place on screen (top-left pixels) and the colours the object there may show (before lighting),
// with the sky's colour at that pixel: a probe tells only when the two differ.
struct Probe {
  std::string what;
  glm::vec2 pixel{0};
  std::vector<glm::vec3> colours;
  glm::vec3 sky{0};
};

struct Expected {
  std::vector<Probe> road, donuts;
  engine::UiRect title;  // top-left pixels
};

glm::vec3 TextureTone(const engine::Texture& t, int x, int y) { return glm::vec3(t.Pixel(x, y)); }

// The distinct colours of a (small) texture, times the renderer's colour.
std::vector<glm::vec3> Tones(const engine::MeshRenderer& r) {
  const glm::vec3 base(r.EffectiveColor());
  const auto texture = r.EffectiveTexture();
  if (!texture) return {base};
  std::vector<glm::vec3> tones;
  for (int y = 0; y < texture->height; ++y)
    for (int x = 0; x < texture->width; ++x) {
      const glm::vec3 c = base * TextureTone(*texture, x, y);
      if (std::none_of(tones.begin(), tones.end(), [&](const glm::vec3& t) { return glm::distance(t, c) < 0.01f; }))
        tones.push_back(c);
    }
  return tones;
}

const engine::GameObject& RootOf(const engine::GameObject& o) {
  const engine::Transform* t = &o.Xform();
  while (t->Parent()) t = t->Parent();
  return t->Owner();
}

// Runs the game scene headless for the screenshot's time on a window-sized screen and reads where
// the road's surface, the donuts and the menu title are.
Expected Predict(const std::filesystem::path& data_dir) {
  EXPECT_TRUE(testing_support::AcceptedInstall(data_dir));
  desktop_test::RegisterGameOnce();
  sim::SessionOptions options;
  options.data_dir = data_dir;
  options.content_dir = std::filesystem::path(DONUT_SOURCE_DIR) / "content";
  std::string error;
  auto session = sim::Session::Open(options, {}, &error);
  EXPECT_TRUE(session) << error;
  Expected e;
  if (!session) return e;
  engine::Engine& eng = session->GetEngine();
  eng.GetScreen().width = kWidth;
  eng.GetScreen().height = kHeight;
  EXPECT_TRUE(session->Start(&error)) << error;
  for (int frame = 0; frame < static_cast<int>(kAfter * 60) + 1; ++frame) EXPECT_TRUE(session->Frame(1.0f / 60, &error));

  engine::Camera* camera = engine::Camera::Main(eng);
  EXPECT_TRUE(camera);
  if (!camera) return e;
  const engine::RenderSettings& settings = eng.Materials().Settings();
  engine::Material* sky = settings.sky_material.Get(eng.Materials());
  auto sky_at = [&](glm::vec2 pixel) {
    glm::vec3 c = sky ? glm::vec3(sky->MainColor()) : glm::vec3(camera->background_color);
    auto ramp = sky ? sky->GetTexture("_RampTex") : nullptr;
    if (ramp) c *= TextureTone(*ramp, std::clamp(static_cast<int>(pixel.y / kHeight * ramp->width), 0, ramp->width - 1), 0);
    return c;
  };
  auto add = [&](std::vector<Probe>& to, const std::string& what, const glm::vec3& world, std::vector<glm::vec3> tones) {
    const glm::vec3 s = camera->WorldToScreenPoint(world);
    const glm::vec2 pixel(s.x, kHeight - s.y);
    if (s.z <= camera->near_clip || s.z >= camera->far_clip || pixel.x < 10 || pixel.y < 10 || pixel.x > kWidth - 10 || pixel.y > kHeight - 10)
      return;
    to.push_back({what, pixel, std::move(tones), sky_at(pixel)});
  };
  // Screen rectangles and nearest depths of everything that is not road, so that a road probe
  // behind a machine or a donut is not expected to show the road.
  struct Cover {
    glm::vec2 min, max;
    float near;
  };
  std::vector<Cover> covers;
  for (engine::MeshRenderer* r : eng.FindObjectsOfType<engine::MeshRenderer>()) {
    if (!r->IsVisible() || r->Owner().Name().rfind("Road", 0) == 0) continue;
    const engine::Mesh& mesh = r->GetMesh();
    const glm::mat4 m = r->Xform().LocalToWorld();
    Cover c{glm::vec2(1e9f), glm::vec2(-1e9f), 1e9f};
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner(i & 1 ? mesh.bounds_max.x : mesh.bounds_min.x, i & 2 ? mesh.bounds_max.y : mesh.bounds_min.y,
                             i & 4 ? mesh.bounds_max.z : mesh.bounds_min.z);
      const glm::vec3 s = camera->WorldToScreenPoint(glm::vec3(m * glm::vec4(corner, 1)));
      const glm::vec2 pixel(s.x, kHeight - s.y);
      c.min = glm::min(c.min, pixel);
      c.max = glm::max(c.max, pixel);
      c.near = std::min(c.near, s.z);
    }
    // Long things (rails, the ground) make huge rectangles that say nothing about what they hide.
    const glm::vec2 size = c.max - c.min;
    if (c.near > camera->near_clip && size.x * size.y < 0.05f * kWidth * kHeight) covers.push_back(c);
  }
  auto covered = [&](const glm::vec3& world) {
    const glm::vec3 s = camera->WorldToScreenPoint(world);
    const glm::vec2 pixel(s.x, kHeight - s.y);
    for (const Cover& c : covers)
      if (c.near < s.z && pixel.x >= c.min.x - 2 && pixel.x <= c.max.x + 2 && pixel.y >= c.min.y - 2 && pixel.y <= c.max.y + 2)
        return true;
    return false;
  };
  for (engine::MeshRenderer* r : eng.FindObjectsOfType<engine::MeshRenderer>()) {
    if (!r->IsVisible()) continue;
    const std::string& name = r->Owner().Name();
    const glm::mat4 m = r->Xform().LocalToWorld();
    if (name.rfind("Road", 0) == 0 && r->mesh == engine::PrimitiveType::Cube) {
      // Points spread over the top face; those hidden behind something nearer were dropped above.
      for (float side : {-0.35f, -0.15f, 0.15f, 0.35f})
        for (float along : {-0.4f, -0.2f, 0.0f, 0.2f, 0.4f}) {
          const glm::vec3 world(m * glm::vec4(side, 0.5f, along, 1));
          if (!covered(world)) add(e.road, r->Owner().Path(), world, Tones(*r));
        }
    } else if (RootOf(r->Owner()).Name().rfind("Donut", 0) == 0) {
      add(e.donuts, r->Owner().Path(), glm::vec3(m * glm::vec4(0, 0, 0, 1)), Tones(*r));
    }
  }
  engine::GameObject* title = eng.Find("Canvas/MainMenu/Title");
  EXPECT_TRUE(title) << "the main menu has a title";
  if (title) {
    const engine::UiRect r = title->GetComponent<engine::RectTransform>()->ScreenRect();
    e.title = {{r.min.x, kHeight - r.max.y}, {r.max.x, kHeight - r.min.y}};
  }
  return e;
}

// Channels 0..255 of a pixel, median of the 3x3 patch around it (one stray edge pixel does not count).
glm::vec3 Sample(const engine::Texture& shot, glm::vec2 pixel) {
  std::vector<float> ch[3];
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const glm::vec4 p = shot.Pixel(static_cast<int>(pixel.x) + dx, static_cast<int>(pixel.y) + dy);
      for (int c = 0; c < 3; ++c) ch[c].push_back(p[c] * 255.0f);
    }
  glm::vec3 out;
  for (int c = 0; c < 3; ++c) {
    std::nth_element(ch[c].begin(), ch[c].begin() + 4, ch[c].end());
    out[c] = ch[c][4];
  }
  return out;
}

// The pixel is one of the colours under some light (a brightness factor the scene's light and
// ambient could give) and is not the sky that would show there without the object.
bool Shows(const glm::vec3& seen, const Probe& p) {
  const glm::vec3 sky = p.sky * 255.0f;
  if (glm::distance(seen, sky) < 20) return false;
  for (const glm::vec3& colour : p.colours) {
    const glm::vec3 c = colour * 255.0f;
    const float k = glm::dot(seen, c) / std::max(glm::dot(c, c), 1e-3f);
    if (k < 0.45f || k > 1.4f) continue;
    const glm::vec3 off = glm::abs(seen - c * k);
    if (std::max({off.x, off.y, off.z}) < 16) return true;
  }
  return false;
}

// How many probes show their object; `objects` gets the names (up to the first '/') of those shown.
int CountShown(const engine::Texture& shot, const std::vector<Probe>& probes, std::string* report,
               std::set<std::string>* objects = nullptr) {
  int shown = 0;
  for (const Probe& p : probes) {
    const glm::vec3 seen = Sample(shot, p.pixel);
    const bool ok = Shows(seen, p);
    shown += ok ? 1 : 0;
    if (ok && objects) objects->insert(p.what.substr(0, p.what.find('/')));
    std::ostringstream line;
    line << p.what << " at (" << p.pixel.x << ", " << p.pixel.y << "): seen (" << seen.x << ", " << seen.y << ", "
         << seen.z << ")" << (ok ? " matches\n" : " does not match\n");
    *report += line.str();
  }
  return shown;
}

class DesktopWindow : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return (dir_.Path() / name).string(); }
  testing_support::TempDir dir_;
};

TEST_F(DesktopWindow, ScreenshotShowsTheRoadADonutAndTheMainMenu) {
  ASSERT_TRUE(testing_support::AcceptedInstall(Path("data")));
  const auto r = desktop_test::RunDonut("--data " + Path("data") + " --screenshot " + Path("shot.png") + " --after " +
                                            std::to_string(kAfter),
                                        dir_.Path());
  ASSERT_EQ(r.code, 0) << r.err;
  std::string error;
  const std::optional<engine::Texture> shot = engine::LoadPng(dir_.Path() / "shot.png", &error);
  ASSERT_TRUE(shot) << error;
  ASSERT_EQ(shot->width, kWidth);
  ASSERT_EQ(shot->height, kHeight);

  // Not blank: a drawn scene has many colours, an empty or cleared window one or two.
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < shot->rgba.size(); i += 4 * 7)
    colours.insert(static_cast<uint32_t>(shot->rgba[i]) << 16 | static_cast<uint32_t>(shot->rgba[i + 1]) << 8 |
                   shot->rgba[i + 2]);
  EXPECT_GT(colours.size(), 100u);

  const Expected expected = Predict(dir_.Path() / "predicted");
  ASSERT_GE(expected.road.size(), 4u) << "road surface in view";
  ASSERT_GE(expected.donuts.size(), 1u) << "donuts in view";
  std::string report;
  EXPECT_GE(CountShown(*shot, expected.road, &report), static_cast<int>(expected.road.size()) / 2) << report;
  // Most donuts in view show somewhere (the others may be hidden behind the runner); a mirrored or
  // misplaced view would leave only the one in the middle.
  report.clear();
  std::set<std::string> donuts_in_view, donuts_shown;
  for (const Probe& p : expected.donuts) donuts_in_view.insert(p.what.substr(0, p.what.find('/')));
  CountShown(*shot, expected.donuts, &report, &donuts_shown);
  EXPECT_GE(donuts_shown.size(), std::max<size_t>(1, donuts_in_view.size() * 2 / 3)) << report;

  // The title is white text: white pixels inside its rect, and the sky behind it is not white.
  int white = 0;
  for (int y = static_cast<int>(expected.title.min.y); y < static_cast<int>(expected.title.max.y); ++y)
    for (int x = static_cast<int>(expected.title.min.x); x < static_cast<int>(expected.title.max.x); ++x) {
      const glm::vec4 p = shot->Pixel(x, y);
      white += p.r > 0.93f && p.g > 0.93f && p.b > 0.93f ? 1 : 0;
    }
  EXPECT_GT(white, 300) << "white title pixels in (" << expected.title.min.x << ", " << expected.title.min.y
                        << ")-(" << expected.title.max.x << ", " << expected.title.max.y << ")";
}

// A damaged track stops the game, not the window: the message is printed and stays on screen
// (the screenshot is taken while it shows), and the session ends with exit 1.
TEST_F(DesktopWindow, ADamagedTrackStopsTheGameWithItsMessageOnScreen) {
  ASSERT_TRUE(testing_support::AcceptedInstall(Path("data")));
  std::filesystem::copy(std::filesystem::path(DONUT_SOURCE_DIR) / "content", dir_.Path() / "content",
                        std::filesystem::copy_options::recursive);
  dir_.Write("content/levels/L1.json", std::string("{\"object\": {\"name\": \"\xff\0\"}}", 26));
  const auto r = desktop_test::RunDonut("--data " + Path("data") + " --content " + Path("content") +
                                            " --screenshot " + Path("shot.png") + " --after " + std::to_string(kAfter),
                                        dir_.Path());
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("donut: level"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("levels/L1"), std::string::npos) << r.err;
  std::string error;
  const std::optional<engine::Texture> shot = engine::LoadPng(dir_.Path() / "shot.png", &error);
  ASSERT_TRUE(shot) << "the window stayed up to show the message: " << error;
}

// The stored progress and the analytics a session leaves in its data folder.
struct Outcome {
  nlohmann::json progress;  // LevelNo, VisibleLevelId, Coins (null when never stored)
  std::vector<std::string> analytics;  // AppMetrica event names with their data, in order
};

Outcome ReadOutcome(const std::string& data_dir, const std::filesystem::path& scratch) {
  Outcome o;
  const auto prefs = RunSim("prefs --data " + data_dir, scratch);
  EXPECT_EQ(prefs.code, 0) << prefs.err;
  const nlohmann::json all = nlohmann::json::parse(prefs.out, nullptr, false);
  EXPECT_TRUE(all.is_object()) << prefs.out;
  for (const char* key : {"LevelNo", "VisibleLevelId", "Coins"})
    o.progress[key] = all.is_object() && all.contains(key) ? all[key] : nlohmann::json();
  std::istringstream lines(Slurp(std::filesystem::path(data_dir) / "events.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.value("service", "") == "AppMetrica")
      o.analytics.push_back(j.value("name", "") + " " + j.value("json", ""));
  }
  return o;
}

TEST_F(DesktopWindow, ARecordedSessionReplaysHeadlessToTheSameProgress) {
  // A tap on the menu starts the level, a drag steers, the back key leaves: fed as window events,
  // in window pixels, through the same path as the mouse.
  // Both installs accepted the privacy policy at an earlier launch; the game scene is up after the
  // splash's loading bar.
  ASSERT_TRUE(testing_support::AcceptedInstall(Path("window")));
  ASSERT_TRUE(testing_support::AcceptedInstall(Path("replay")));
  const auto feed = dir_.Write("feed.json", R"({"events": [
    {"at": 2.3, "mouse": "down", "x": 270, "y": 620},
    {"at": 2.5, "mouse": "move", "x": 300, "y": 622},
    {"at": 2.7, "mouse": "move", "x": 360, "y": 625},
    {"at": 2.9, "mouse": "move", "x": 200, "y": 625},
    {"at": 3.1, "mouse": "up", "x": 200, "y": 625},
    {"at": 3.5, "key": "escape"}]})");
  const auto r = desktop_test::RunDonut(
      "--data " + Path("window") + " --feed " + feed.string() + " --record " + Path("session.json") + " --seconds 10",
      dir_.Path());
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find(", quit"), std::string::npos) << "the back key ends the game: " << r.out;

  const nlohmann::json script = nlohmann::json::parse(Slurp(dir_.Path() / "session.json"), nullptr, false);
  ASSERT_TRUE(script.is_object() && script["steps"].is_array()) << Slurp(dir_.Path() / "session.json");
  std::vector<std::string> kinds;
  for (const auto& step : script["steps"])
    kinds.push_back(step.contains("pointer") ? step["pointer"].get<std::string>() : step.contains("key") ? "key" : "?");
  EXPECT_EQ(kinds, (std::vector<std::string>{"down", "move", "move", "move", "up", "key"})) << script.dump();
  ASSERT_EQ(kinds.size(), 6u);
  EXPECT_EQ(script["steps"][5]["key"], "escape");
  // Fractions of the window from the top-left.
  EXPECT_NEAR(script["steps"][0]["x"].get<double>(), 270.0 / kWidth, 1e-4);
  EXPECT_NEAR(script["steps"][0]["y"].get<double>(), 620.0 / kHeight, 1e-4);
  EXPECT_GE(script["steps"][0]["at"].get<double>(), 2.3);

  const auto replay = RunSim("run --data " + Path("replay") + " --script " + Path("session.json"), dir_.Path());
  ASSERT_EQ(replay.code, 0) << replay.err;
  EXPECT_NE(replay.out.find(", quit"), std::string::npos) << replay.out;

  const Outcome window = ReadOutcome(Path("window"), dir_.Path());
  const Outcome headless = ReadOutcome(Path("replay"), dir_.Path());
  EXPECT_EQ(window.progress, headless.progress);
  EXPECT_EQ(window.analytics, headless.analytics);
  // The tap reached the game in both: the level's start was reported.
  EXPECT_TRUE(std::any_of(headless.analytics.begin(), headless.analytics.end(),
                          [](const std::string& a) { return a.find("Start") != std::string::npos; }))
      << testing::PrintToString(headless.analytics);
}

// A landscape desktop window shows the portrait game as a centred 9:16 column with black bars beside
// it, and a click in the column lands where the game drew it: the recorded tap is a fraction of the
// column, not of the window.
TEST_F(DesktopWindow, ALandscapeWindowShowsThePortraitGameBetweenBarsAndMapsClicksIntoIt) {
  ASSERT_TRUE(testing_support::AcceptedInstall(Path("data")));
  // 960 x 540: a column 304 pixels wide from x = 328.
  const auto feed = dir_.Write("feed.json", R"({"events": [
    {"at": 2.3, "mouse": "down", "x": 404, "y": 400}, {"at": 2.4, "mouse": "up", "x": 404, "y": 400}]})");
  const auto r = desktop_test::RunDonut("--data " + Path("data") + " --size 960x540 --feed " + feed.string() +
                                            " --record " + Path("session.json") + " --screenshot " + Path("shot.png") +
                                            " --after 3",
                                        dir_.Path());
  ASSERT_EQ(r.code, 0) << r.err;
  std::string error;
  const std::optional<engine::Texture> shot = engine::LoadPng(dir_.Path() / "shot.png", &error);
  ASSERT_TRUE(shot) << error;
  ASSERT_EQ(shot->width, 960);
  int lit_in_bars = 0, lit_in_column = 0;
  for (int y = 0; y < shot->height; y += 5)
    for (int x = 0; x < shot->width; x += 5) {
      const glm::vec4 p = shot->Pixel(x, y);
      const bool lit = p.r + p.g + p.b > 0.05f;
      if (x < 326 || x > 634) lit_in_bars += lit ? 1 : 0;
      else if (x > 330 && x < 630) lit_in_column += lit ? 1 : 0;
    }
  EXPECT_EQ(lit_in_bars, 0) << "nothing is drawn beside the column";
  EXPECT_GT(lit_in_column, 5000) << "the game fills the column";

  const nlohmann::json script = nlohmann::json::parse(Slurp(dir_.Path() / "session.json"), nullptr, false);
  ASSERT_TRUE(script.is_object() && script["steps"].is_array() && !script["steps"].empty()) << script.dump();
  EXPECT_NEAR(script["steps"][0]["x"].get<double>(), 76.0 / 304, 1e-3);
  EXPECT_NEAR(script["steps"][0]["y"].get<double>(), 400.0 / 540, 1e-3);
}

}  // namespace
