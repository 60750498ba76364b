// What the desktop reads of a real engine before drawing: the scene (camera matrices, light, fog,
// sky, renderers with property blocks, particle bursts) and the UI (paint order, top-left rects,
// fills, text sizes), without a window.
#include <gtest/gtest.h>

#include "platform/desktop/game_area.h"
#include "platform/desktop/layout_check.h"
#include "platform/desktop/overlay.h"
#include "platform/desktop/scene_view.h"
#include "platform/desktop/ui_view.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/particles.h"
#include "platform/engine/render.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_button.h"

namespace {

using desktop::CollectScene;
using desktop::SceneView;

// Google Test builds a new fixture for each test, so each starts from its own engine holding just
// the main camera and adds what it needs before CollectScene reads it.
class SceneViewTest : public ::testing::Test {
 protected:
  // The camera stands 6 up and 8 back and is pitched 30 degrees down towards the origin. The far
  // clip of 250 is set here because the tests compare the view's far clip, depth limit and fog end
  // with it.
  SceneViewTest() {
    engine::GameObject& cam = engine_.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    camera_ = &cam.AddComponent<engine::Camera>();
    cam.Xform().SetPosition({0, 6, -8});
    cam.Xform().SetEulerAngles({30, 0, 0});
    camera_->far_clip = 250;
  }

  // Gives each renderer a material of its own, so a colour set for one object cannot show up on
  // another. The returned reference lets a caller go on to switch off the object or the component
  // in the same statement.
  engine::MeshRenderer& AddRenderer(const std::string& name, glm::vec3 position, glm::vec4 colour) {
    engine::GameObject& o = engine_.CreateObject(name);
    o.Xform().SetPosition(position);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>(name);
    material->SetMainColor(colour);
    r.SetSharedMaterial(material);
    return r;
  }

  engine::Engine engine_;
  // Points at a component of an object made in engine_, so it is only good while that object
  // exists. Tests use it to read the camera's pose or to disable it.
  engine::Camera* camera_ = nullptr;
};

TEST_F(SceneViewTest, CameraMatricesPutTheSceneInGlClipSpace) {
  const SceneView view = CollectScene(engine_);
  ASSERT_TRUE(view.has_camera);
  EXPECT_EQ(view.far_clip, 250);
  // glm multiplies column vectors from the right, so the view matrix acts first and the projection
  // second. Swapping them would give a meaningless clip position.
  const glm::mat4 clip = view.projection * view.view;
  // What the camera looks at lands in the middle of the view, inside GL's depth range; right is +x
  // and up is +y on screen, although the engine's axes are left-handed.
  const glm::vec3 ahead = camera_->Xform().Position() + camera_->Xform().Forward() * 10.0f;
  // Each case pairs a world point with the side of the screen it must land on: 0 means centred on
  // that axis to within 1e-4, while 1 or -1 means clearly off centre with that sign. A mirrored x
  // axis would fail the second and fourth cases, while the first would still pass.
  const struct {
    glm::vec3 world;
    glm::vec2 ndc_sign;
  } cases[] = {{ahead, {0, 0}}, {ahead + glm::vec3(2, 0, 0), {1, 0}}, {ahead + glm::vec3(0, 2, 0), {0, 1}},
               {ahead - glm::vec3(2, 0, 0), {-1, 0}}};
  for (const auto& c : cases) {
    const glm::vec4 p = clip * glm::vec4(c.world, 1);
    // Must hold before the division below: a point behind the camera has a negative w, which would
    // flip the signs of x and y and make the side checks meaningless.
    ASSERT_GT(p.w, 0);
    const glm::vec3 ndc = glm::vec3(p) / p.w;
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
    for (int axis = 0; axis < 2; ++axis) {
      if (c.ndc_sign[axis] == 0) {
        EXPECT_NEAR(ndc[axis], 0, 1e-4f);
      } else {
        EXPECT_GT(ndc[axis] * c.ndc_sign[axis], 0.05f);
      }
    }
  }
  // Beyond the far clip is clipped away.
  const glm::vec4 far = clip * glm::vec4(camera_->Xform().Position() + camera_->Xform().Forward() * 300.0f, 1);
  // The point is 300 units ahead and the far clip is 250. GL keeps depths from -1 to 1, so a value
  // above 1 is outside the view.
  EXPECT_GT(far.z / far.w, 1);
}

TEST_F(SceneViewTest, VisibleRenderersWithTheirBlocksAndTheSceneLook) {
  AddRenderer("Road", {0, 0, 10}, {0.5f, 0.5f, 0.5f, 1});
  engine::MeshRenderer& donut = AddRenderer("Donut", {0, 1, 5}, {1, 1, 1, 1});
  // The mesh sets this renderer apart from the road, so the checks on items[1] also show that
  // items come out in the order the renderers were added.
  donut.mesh = engine::PrimitiveType::Torus;
  // The block overrides the main colour for this one renderer. The material stays white, so
  // finding pink in the view shows that the block wins over the material.
  engine::MaterialPropertyBlock pink;
  pink.SetColor(engine::kMainColor, {1, 0.4f, 0.7f, 1});
  donut.SetPropertyBlock(pink);
  // These cover two different ways to be invisible: an inactive object and a disabled component on
  // an active one. Four renderers are added and two may be collected.
  AddRenderer("Hidden", {0, 0, 0}, {1, 0, 0, 1}).Owner().SetActive(false);
  AddRenderer("Disabled", {0, 0, 0}, {1, 0, 0, 1}).SetEnabled(false);
  engine::GameObject& sun = engine_.CreateObject("Sun");
  sun.Xform().SetEulerAngles({90, 0, 0});  // straight down
  // The view has no separate intensity to check; it is folded into the light colour, so 0.5 here
  // is expected back as a red of 0.5.
  sun.AddComponent<engine::Light>().intensity = 0.5f;

  engine::RenderSettings& settings = engine_.Materials().Settings();
  settings.fog = true;
  settings.fog_start = 10;
  // Deliberately unlike the blue of the sky below, so the fog colour check can tell which of the
  // two the view took.
  settings.fog_color = {0.2f, 0.3f, 0.4f, 1};
  auto sky = std::make_shared<engine::Material>("Sky", "Skybox/Ramp");
  // One solid colour for the whole ramp means the expected fog colour does not depend on which
  // part of the ramp is sampled.
  sky->SetTexture("_RampTex", std::make_shared<engine::Texture>(engine::SolidTexture({0, 0, 1, 1})));
  settings.sky_material = engine::MaterialRef(sky);

  const SceneView view = CollectScene(engine_);
  ASSERT_EQ(view.items.size(), 2u);
  EXPECT_EQ(view.items[0].color, glm::vec4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(view.items[1].mesh, engine::PrimitiveType::Torus);
  EXPECT_EQ(view.items[1].color, glm::vec4(1, 0.4f, 0.7f, 1));
  // In a glm matrix column 3 holds the translation, so this compares the object's world position.
  EXPECT_EQ(glm::vec3(view.items[1].model[3]), glm::vec3(0, 1, 5));
  ASSERT_TRUE(view.has_light);
  EXPECT_NEAR(view.light_direction.y, -1, 1e-5f);
  EXPECT_NEAR(view.light_color.r, 0.5f, 1e-5f);
  EXPECT_TRUE(view.fog);
  EXPECT_EQ(view.fog_start, 10);
  // The fog is whole by the far clip and takes the sky's colour there (a solid blue ramp), so the
  // track's far end melts into the sky.
  EXPECT_LE(view.fog_end, view.far_clip);
  EXPECT_EQ(view.fog_color, glm::vec3(0, 0, 1));
  ASSERT_TRUE(view.sky_texture);
  EXPECT_EQ(view.sky_texture->Pixel(0, 0), glm::vec4(0, 0, 1, 1));
}

TEST_F(SceneViewTest, WithoutACameraOnlyTheBackgroundIsSet) {
  // Only the component is disabled and its object stays active. The road is added so that an empty
  // item list shows that renderers are skipped without a camera, not that there were none.
  camera_->SetEnabled(false);
  AddRenderer("Road", {0, 0, 10}, {0.5f, 0.5f, 0.5f, 1});
  const SceneView view = CollectScene(engine_);
  EXPECT_FALSE(view.has_camera);
  EXPECT_TRUE(view.items.empty());
}

TEST_F(SceneViewTest, ParticleBurstsGrowMoveOutAndFade) {
  engine::GameObject& o = engine_.CreateObject("Sparks");
  o.Xform().SetPosition({1, 2, 3});
  auto& p = o.AddComponent<engine::ParticleSystem>();
  // The figures set the bounds checked below: a speed of 4 over a lifetime of 0.5 s carries a
  // particle at most 2 units from its origin.
  p.emission_rate = 20;
  p.start_lifetime = 0.5f;
  p.start_speed = 4;
  p.start_color = {1, 0.8f, 0.2f, 1};
  p.Play();
  engine_.Frame(0.05f);
  // Sampled after 0.05 s. The ten frames that follow bring the second sample to 0.55 s, just past
  // one lifetime, so the burst has had time to fill up and spread.
  const auto early = desktop::ParticleBurst(p, o.Xform().Position());
  for (int i = 0; i < 10; ++i) engine_.Frame(0.05f);
  const auto later = desktop::ParticleBurst(p, o.Xform().Position());
  ASSERT_FALSE(early.empty());
  EXPECT_GT(later.size(), early.size());
  EXPECT_LE(later.size(), 24u);
  float farthest = 0;
  for (const auto& b : later) {
    // Within reach of the speed over a lifetime, fading with age.
    const float d = glm::distance(b.position, glm::vec3(1, 2, 3));
    // The reach is 4 * 0.5 = 2 units, and the extra 1e-3 only absorbs float rounding.
    EXPECT_LE(d, 4 * 0.5f + 1e-3f);
    EXPECT_LE(b.color.a, 1.0f);
    farthest = std::max(farthest, d);
  }
  // The upper bound alone would also pass if the particles never left the origin, so at least one
  // must have gone more than half the reach.
  EXPECT_GT(farthest, 1.0f);
  // No frame runs between the two readings and this is the only particle system in the scene, so
  // the whole scene must hold as many billboards as the direct call returned.
  EXPECT_EQ(CollectScene(engine_).billboards.size(), later.size());
  // Clearing also removes the particles already in flight, so the burst must be empty at once,
  // without another frame.
  p.Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(desktop::ParticleBurst(p, o.Xform().Position()).empty());
}

class UiViewTest : public ::testing::Test {
 protected:
  // A 540x960 window and a canvas scaled from the 1080x1920 reference: half size.
  UiViewTest() {
    engine_.GetScreen().width = 540;
    engine_.GetScreen().height = 960;
    engine::GameObject& c = engine_.CreateObject("Canvas");
    c.AddComponent<engine::RectTransform>();
    canvas_ = &c.AddComponent<engine::Canvas>();
  }

  // Position and size are in canvas units, with y pointing up from the parent's centre in these
  // tests. A null parent puts the object directly on the canvas.
  engine::RectTransform& Add(const std::string& name, engine::Transform* parent, glm::vec2 anchored, glm::vec2 size) {
    auto& rt = *engine::CreateUiObject(engine_, name, parent ? parent : &canvas_->Xform())
                    .GetComponent<engine::RectTransform>();
    rt.anchored_position = anchored;
    rt.size_delta = size;
    return rt;
  }

  engine::Engine engine_;
  engine::Canvas* canvas_ = nullptr;
  // Kept for the whole test because a collector remembers between calls which sprite files failed
  // to load; a new one for each call would warn again.
  desktop::UiCollector collector_;
};

TEST_F(UiViewTest, ImagesAndTextsInPaintOrderWithTopLeftPixels) {
  auto& panel = Add("Panel", nullptr, {0, 600}, {400, 200});
  auto& bar = panel.Owner().AddComponent<engine::Image>();
  bar.color = {1, 0, 0, 1};
  bar.image_type = engine::ImageType::Filled;
  bar.SetFillAmount(0.25f);
  auto& label = Add("Label", &panel.Xform(), {0, 0}, {400, 200});
  auto& text = label.Owner().AddComponent<engine::Text>();
  // The bold tags are there to be stripped: the collected text is expected to be plain "Level 3".
  text.text = "<b>Level</b> 3";
  text.font_size = 60;
  text.alignment = engine::TextAlignment::MiddleCenter;
  // Fully transparent but as large as the canvas, as a field that only catches touches would be.
  Add("Touch", nullptr, {0, 0}, {1080, 1920}).Owner().AddComponent<engine::Image>().color = {1, 1, 1, 0};
  Add("Off", nullptr, {0, 0}, {10, 10}).Owner().AddComponent<engine::Image>().SetEnabled(false);
  engine_.Frame(1.0f / 60);

  const auto items = collector_.Collect(engine_);
  ASSERT_EQ(items.size(), 2u);  // the transparent touch field and the disabled image are not drawn
  const desktop::UiItem& image = items[0];
  EXPECT_EQ(image.kind, desktop::UiItem::Kind::Image);
  // 400x200 units centred 600 units above the middle: 200x100 px around (270, 480 - 300) from the top.
  EXPECT_NEAR(image.rect.x, 170, 1e-3f);
  // Half the pixel size comes off the centre: 270 - 100 = 170 for the left edge and 180 - 50 = 130
  // for the top. The canvas counts y upwards and the pixels count it downwards.
  EXPECT_NEAR(image.rect.y, 130, 1e-3f);
  EXPECT_NEAR(image.rect.width, 50, 1e-3f);  // a quarter filled from the left
  EXPECT_NEAR(image.rect.height, 100, 1e-3f);
  const desktop::UiItem& t = items[1];
  EXPECT_EQ(t.kind, desktop::UiItem::Kind::Text);
  EXPECT_EQ(t.text, "Level 3");
  // Font sizes scale with the canvas like rects do: 60 units at half size are 30 pixels.
  EXPECT_NEAR(t.font_pixels, 30, 1e-3f);
  EXPECT_EQ(t.alignment, engine::TextAlignment::MiddleCenter);
}

TEST_F(UiViewTest, HigherSortOrderCanvasesPaintLaterAndGroupsFade) {
  engine::GameObject& top = engine_.CreateObject("Top");
  top.AddComponent<engine::RectTransform>();
  top.AddComponent<engine::Canvas>().sort_order = 5;
  // Front is created before Back, so creation order would paint it first. Only the sort order of 5
  // on its canvas puts it second.
  auto& front = *engine::CreateUiObject(engine_, "Front", &top.Xform()).GetComponent<engine::RectTransform>();
  front.Owner().AddComponent<engine::Image>().color = {0, 1, 0, 1};
  auto& back = Add("Back", nullptr, {0, 0}, {100, 100});
  back.Owner().AddComponent<engine::Image>().color = {0, 0, 1, 1};
  back.Owner().AddComponent<engine::CanvasGroup>().alpha = 0.5f;
  engine_.Frame(1.0f / 60);
  const auto items = collector_.Collect(engine_);
  ASSERT_EQ(items.size(), 2u);
  // The group's alpha multiplies the image's own: 1 * 0.5 = 0.5, with the colour untouched.
  EXPECT_EQ(items[0].color, glm::vec4(0, 0, 1, 0.5f));
  EXPECT_EQ(items[1].color, glm::vec4(0, 1, 0, 1));
}

TEST_F(UiViewTest, AMissingSpriteDrawsItsColour) {
  auto& icon = Add("Icon", nullptr, {0, 0}, {100, 100});
  auto& image = icon.Owner().AddComponent<engine::Image>();
  image.sprite = "textures/none.png";
  engine_.Frame(1.0f / 60);
  int warnings = 0;
  // Counts only warnings on the "desktop" channel, so messages from elsewhere cannot disturb the
  // total. The earlier hook is kept to be put back after the loop.
  const engine::LogHook previous = engine::SetLogHook([&](engine::LogLevel level, std::string_view channel,
                                                          std::string_view) {
    warnings += level == engine::LogLevel::Warning && channel == "desktop" ? 1 : 0;
  });
  for (int i = 0; i < 3; ++i) {
    const auto items = collector_.Collect(engine_);
    ASSERT_EQ(items.size(), 1u);
    // An item with no texture is still collected, which is what lets the image be drawn as a plain
    // rect in its colour.
    EXPECT_FALSE(items[0].texture);
  }
  engine::SetLogHook(previous);
  EXPECT_EQ(warnings, 1);  // later frames do not try the file again
}

TEST(GameAreaTest, PortraitAndSquareWindowsAreAllGameALandscapeOneACentredNineBySixteenColumn) {
  struct Case {
    glm::ivec2 window;
    int left, width, height;
  };
  // For 960x540 the column is 540 * 9 / 16 = 303.75, rounded to 304, and starts at (960 - 304) / 2
  // = 328. For 1920x1080, 607.5 becomes 608 and starts at 656. A window of no size still gives a
  // 1x1 area, so width and height never reach zero here.
  const Case cases[] = {{{540, 960}, 0, 540, 960},   {{768, 1024}, 0, 768, 1024}, {{800, 800}, 0, 800, 800},
                        {{960, 540}, 328, 304, 540}, {{1920, 1080}, 656, 608, 1080}, {{0, 0}, 0, 1, 1}};
  for (const Case& c : cases) {
    const desktop::GameArea a = desktop::GameAreaIn(c.window);
    EXPECT_EQ(a.left, c.left) << c.window.x << "x" << c.window.y;
    EXPECT_EQ(a.width, c.width) << c.window.x << "x" << c.window.y;
    EXPECT_EQ(a.height, c.height) << c.window.x << "x" << c.window.y;
  }
  // Window points move into the area's own coordinates by taking off its left edge: 400 - 328 =
  // 72. The y stays as it is because the area has the window's full height.
  EXPECT_EQ(desktop::GameAreaIn({960, 540}).FromWindow({400, 300}), glm::vec2(72, 300));
}

// The lay-out check on one small screen per fault: each case adds a button with a label to a sound
// screen (one button, dark text on white) and expects the problem it names, or none.
TEST_F(UiViewTest, TheLayoutCheckFindsOverlapsCutOffsOverflowsAndFaintText) {
  struct Case {
    const char* name;
    glm::vec2 at, size;  // the second button, canvas units from the centre
    std::string label;
    glm::vec4 background, text;
    bool outline;
    const char* problem;  // a part of the one problem reported; "" none
  };
  const glm::vec4 white{1, 1, 1, 1}, dark{0.1f, 0.1f, 0.1f, 1}, pink{1, 0.55f, 0.7f, 1};
  // Button A covers x -150 to 150 and y -60 to 60. The overlapping B covers x -50 to 250 and y -30
  // to 90, so they share 200 by 90 units. The B off the edge reaches x 650, while the canvas ends
  // at 540. At y -400 B is well below A, so only the named fault remains in the other cases.
  const Case cases[] = {
      {"apart", {0, -400}, {300, 120}, "Play", white, dark, false, ""},
      {"overlapping", {100, 30}, {300, 120}, "Play", white, dark, false, "overlaps"},
      {"off the edge", {500, -400}, {300, 120}, "Play", white, dark, false, "cut off"},
      {"label too long", {0, -400}, {300, 120}, "Watch to the very end", white, dark, false, "does not fit"},
      {"white on pink", {0, -400}, {300, 120}, "Play", pink, white, false, "contrast"},
      {"white on pink, outlined", {0, -400}, {300, 120}, "Play", pink, white, true, ""},
  };
  auto measure = desktop::TextMeasure::Create();
  // The label is a child with the same size as its button, so a text too wide for its own rect is
  // also too wide for the button. The object is returned so the loop can destroy it after the
  // check.
  auto button = [&](const std::string& name, glm::vec2 at, glm::vec2 size, const std::string& label,
                    glm::vec4 background, glm::vec4 colour, bool outline) {
    auto& rt = Add(name, nullptr, at, size);
    rt.Owner().AddComponent<engine::Image>().color = background;
    rt.Owner().AddComponent<engine::Button>();
    auto& text_rt = Add("Label", &rt.Xform(), {0, 0}, size);
    auto& text = text_rt.Owner().AddComponent<engine::Text>();
    text.text = label;
    text.font_size = 60;
    text.alignment = engine::TextAlignment::MiddleCenter;
    text.color = colour;
    text.outline = outline;
    return &rt.Owner();
  };
  for (const Case& c : cases) {
    engine::GameObject* a = button("A", {0, 0}, {300, 120}, "Shop", white, dark, false);
    engine::GameObject* b = button("B", c.at, c.size, c.label, c.background, c.text, c.outline);
    engine_.Frame(1.0f / 60);
    const desktop::Overlay no_overlays;
    const std::vector<std::string> problems =
        desktop::CheckLayout(engine_, collector_.Collect(engine_), no_overlays, *measure);
    if (!*c.problem) {
      EXPECT_TRUE(problems.empty()) << c.name << ": " << testing::PrintToString(problems);
    } else {
      // One problem (a button off the edge takes its label with it: both are named).
      ASSERT_FALSE(problems.empty()) << c.name;
      for (const std::string& p : problems) EXPECT_NE(p.find(c.problem), std::string::npos) << c.name << ": " << p;
      // The fault must be pinned on the second button, not the sound one. The label's path begins
      // with the same "Canvas/B", so a problem named on the label passes too.
      EXPECT_NE(problems[0].find("Canvas/B"), std::string::npos) << c.name << ": " << problems[0];
    }
    // The next case reuses the names A and B in the same place on the same canvas, so buttons left
    // over would add overlaps to its result.
    engine_.Destroy(*a);
    engine_.Destroy(*b);
    engine_.Frame(1.0f / 60);
  }
  // A bare text (a title, a level label) partly above the screen's top is cut off; one moved wholly
  // off screen is not shown and not reported.
  for (const auto& [y, cut] : {std::pair{960.0f, true}, std::pair{1300.0f, false}}) {
    // The canvas ends 960 units above its centre. A title 120 high at y 960 covers 900 to 1020, so
    // half is cut off; at y 1300 it covers 1240 to 1360 and is wholly outside.
    auto& rt = Add("Title", nullptr, {0, y}, {600, 120});
    auto& text = rt.Owner().AddComponent<engine::Text>();
    text.text = "Level 01";
    text.font_size = 60;
    text.alignment = engine::TextAlignment::MiddleCenter;
    // There is no background behind this text, and the outline keeps the contrast rule out of the
    // result, as in the outlined case above.
    text.outline = true;
    engine_.Frame(1.0f / 60);
    const desktop::Overlay no_overlays;
    const std::vector<std::string> problems =
        desktop::CheckLayout(engine_, collector_.Collect(engine_), no_overlays, *measure);
    if (cut) {
      ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
      EXPECT_NE(problems[0].find("Canvas/Title: \"Level 01\""), std::string::npos) << problems[0];
      EXPECT_NE(problems[0].find("cut off"), std::string::npos) << problems[0];
    } else {
      EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
    }
    engine_.Destroy(rt.Owner());
    engine_.Frame(1.0f / 60);
  }
  // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance. White on black gives
  // 1.05 / 0.05 = 21, the largest possible, and two equal colours give 1, the smallest.
  EXPECT_NEAR(desktop::ContrastRatio({1, 1, 1}, {0, 0, 0}), 21.0f, 1e-3f);
  EXPECT_NEAR(desktop::ContrastRatio({0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}), 1.0f, 1e-5f);
}

}  // namespace
