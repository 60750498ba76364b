// UI building blocks on a real engine: anchored rect maths (point and stretching anchors, pivots,
// nesting, canvas scaling, local scale), the Transform kept in step with the rect both ways, what
// the canvas's kept lay-out must still see (panels shown, rects moved in, canvases added, resizes),
// screen rects bit for bit as the matrix product places their corners,
// canvas group combination, image fill, rich-text tags and links with the fixed-advance layout,
// and the content registration of every UI type (fields and enums by name).
#include "platform/engine/ui.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <random>

#include "platform/engine/content_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/registry.h"
#include "support/allocation_counter.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60;

void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 max, float tolerance = 1e-3f) {
  EXPECT_NEAR(r.min.x, min.x, tolerance);
  EXPECT_NEAR(r.min.y, min.y, tolerance);
  EXPECT_NEAR(r.max.x, max.x, tolerance);
  EXPECT_NEAR(r.max.y, max.y, tolerance);
}

class UiTest : public ::testing::Test {
 protected:
  // A root canvas on the default 1080x1920 screen, with the matching reference resolution.
  UiTest() : canvas_(engine_.CreateObject("Canvas").AddComponent<Canvas>()) {
    canvas_.Owner().AddComponent<RectTransform>();
  }

  RectTransform& AddRect(const std::string& name, Transform* parent, glm::vec2 anchor_min, glm::vec2 anchor_max,
                         glm::vec2 pivot, glm::vec2 anchored, glm::vec2 size_delta) {
    auto& rt = *CreateUiObject(engine_, name, parent ? parent : &canvas_.Xform()).GetComponent<RectTransform>();
    rt.anchor_min = anchor_min;
    rt.anchor_max = anchor_max;
    rt.pivot = pivot;
    rt.anchored_position = anchored;
    rt.size_delta = size_delta;
    return rt;
  }

  Engine engine_;
  Canvas& canvas_;
};

struct RectCase {
  const char* name;
  glm::vec2 anchor_min, anchor_max, pivot, anchored, size_delta;
  glm::vec2 screen_min, screen_max;
};

TEST_F(UiTest, AnchoredRectsOnTheScreen) {
  const RectCase cases[] = {
      {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910}, {640, 1010}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
      {"top-right inset", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {970, 1810}, {1070, 1910}},
      {"point anchor, corner pivot", {0.25f, 0.75f}, {0.25f, 0.75f}, {1, 0}, {0, 0}, {100, 60}, {170, 1440}, {270, 1500}},
      {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}},
      {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {50, 100}, {1030, 1820}},
      {"stretch, corner pivot, offset", {0, 0}, {1, 1}, {0, 0}, {30, 40}, {-60, -80}, {30, 40}, {1050, 1880}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {-40, 200}, {20, 1670}, {1060, 1870}},
      {"right column", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {120, -400}, {960, 200}, {1080, 1720}},
      {"partial stretch", {0.1f, 0.2f}, {0.6f, 0.4f}, {0.5f, 0.5f}, {5, -5}, {0, 0}, {113, 379}, {653, 763}},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform& rt = AddRect(c.name, nullptr, c.anchor_min, c.anchor_max, c.pivot, c.anchored, c.size_delta);
    ExpectRect(rt.ScreenRect(), c.screen_min, c.screen_max);
    EXPECT_NEAR(rt.Size().x, c.screen_max.x - c.screen_min.x, 1e-3f);
    // The canvas's own space has its origin at the screen centre (its pivot).
    ExpectRect(rt.Rect(), c.screen_min - glm::vec2(540, 960), c.screen_max - glm::vec2(540, 960));
    // The pivot is where the Transform is.
    const glm::vec2 pivot_on_screen = c.screen_min + (c.screen_max - c.screen_min) * c.pivot;
    EXPECT_NEAR(rt.Xform().Position().x, pivot_on_screen.x, 1e-3f);
    EXPECT_NEAR(rt.Xform().Position().y, pivot_on_screen.y, 1e-3f);
  }
  ExpectRect(canvas_.Owner().GetComponent<RectTransform>()->ScreenRect(), {0, 0}, {1080, 1920});
}

TEST_F(UiTest, NestedRectsFollowCanvasScaleAndLocalScale) {
  engine_.GetScreen().width = 540;  // half the reference resolution: one canvas unit is half a pixel
  engine_.GetScreen().height = 960;
  RectTransform& panel = AddRect("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  RectTransform& left = AddRect("Left", &panel.Xform(), {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  ExpectRect(panel.ScreenRect(), {170, 380}, {370, 580});
  ExpectRect(left.ScreenRect(), {170, 380}, {270, 580});
  ExpectRect(left.Rect(), {-200, -200}, {0, 200});  // in the panel's units, around its pivot

  // A punch-scale animation shrinks the rect around its pivot.
  left.Xform().SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(left.ScreenRect(), {195, 430}, {245, 530});
  ExpectRect(left.Rect(), {-150, -100}, {-50, 100});
  // Children scale with it.
  RectTransform& inner = AddRect("Inner", &left.Xform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  ExpectRect(inner.ScreenRect(), {195, 430}, {245, 530});
}

struct ScaleCase {
  int width, height;
  bool scale_with_screen;
  float match;
  float expected;
};

TEST_F(UiTest, CanvasScaleFactorMatchesWidthOrHeight) {
  const ScaleCase cases[] = {
      {1080, 1920, true, 0, 1},     {540, 960, true, 0.3f, 0.5f}, {1080, 1080, true, 0, 1},
      {1080, 1080, true, 1, 0.5625f}, {1080, 1080, true, 0.5f, 0.75f}, {540, 960, false, 0, 1},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
    engine_.GetScreen().width = c.width;
    engine_.GetScreen().height = c.height;
    canvas_.scale_with_screen_size = c.scale_with_screen;
    canvas_.match_width_or_height = c.match;
    EXPECT_NEAR(canvas_.ScaleFactor(), c.expected, 1e-5f);
    // Whatever the scale, the canvas covers the screen.
    ExpectRect(canvas_.Owner().GetComponent<RectTransform>()->ScreenRect(), {0, 0},
               {static_cast<float>(c.width), static_cast<float>(c.height)});
  }
  // The reference resolution counts as much as the screen (the last case's screen: 540 x 960).
  canvas_.scale_with_screen_size = true;
  canvas_.match_width_or_height = 0;
  EXPECT_NEAR(canvas_.ScaleFactor(), 0.5f, 1e-5f);
  canvas_.reference_resolution = {540, 960};
  EXPECT_NEAR(canvas_.ScaleFactor(), 1, 1e-5f);
}

TEST_F(UiTest, TransformAndAnchoredPositionStayInStep) {
  RectTransform& coin = AddRect("Coin", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {50, 50});
  EXPECT_EQ(coin.ScreenRect().Center(), glm::vec2(100, 100));

  // Code that flies a UI element to a screen point moves the Transform; the rect follows.
  coin.Xform().SetPosition({300, 400, 0});
  EXPECT_EQ(coin.ScreenRect().Center(), glm::vec2(300, 400));
  EXPECT_EQ(coin.anchored_position, glm::vec2(300, 400));

  // Re-anchoring moves the Transform by the next layout, here the canvas's late update.
  coin.anchored_position = {20, 30};
  engine_.Frame(kDt);
  EXPECT_EQ(glm::vec2(coin.Xform().Position()), glm::vec2(20, 30));

  // A parent that grows carries a stretched child's anchor point with it.
  RectTransform& bar = AddRect("Bar", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 40});
  RectTransform& tip = AddRect("Tip", &bar.Xform(), {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  EXPECT_EQ(tip.ScreenRect().Center(), glm::vec2(200, 20));
  bar.size_delta.x = 500;
  EXPECT_EQ(tip.ScreenRect().Center(), glm::vec2(500, 20));
}


TEST_F(UiTest, EachFrameLaysOutTheWholeTreeAgain) {
  // A chain three deep: each frame's layout lays each rect out once, so a change to the root must
  // still reach the leaf's Transform in the next frame, and getters between frames still see changes.
  RectTransform& bar = AddRect("Bar", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 40});
  RectTransform& mid = AddRect("Mid", &bar.Xform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
  RectTransform& tip = AddRect("Tip", &mid.Xform(), {1, 0}, {1, 0}, {0, 0}, {0, 0}, {10, 10});
  engine_.Frame(kDt);
  EXPECT_EQ(glm::vec2(tip.Xform().LocalPosition()), glm::vec2(200, 0));
  for (float width : {500.0f, 80.0f}) {
    bar.size_delta.x = width;
    engine_.Frame(kDt);
    EXPECT_EQ(glm::vec2(tip.Xform().LocalPosition()), glm::vec2(width, 0)) << width;
  }
  bar.size_delta.x = 300;
  EXPECT_EQ(tip.ScreenRect().min, glm::vec2(300, 0));
}

TEST_F(UiTest, LayoutReachesRectsShownOrMovedInAfterEarlierFrames) {
  // The canvas keeps its list of rects from frame to frame: a panel shown, a rect moved under the
  // canvas or a screen resized since must still reach the Transforms by the next late update.
  // Transform positions are read, which (unlike the rect getters) lay nothing out themselves.
  RectTransform& panel = AddRect("Panel", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
  RectTransform& tip = AddRect("Tip", &panel.Xform(), {1, 1}, {1, 1}, {0, 0}, {0, 0}, {10, 10});
  panel.Owner().SetActive(false);
  engine_.Frame(kDt);
  panel.Owner().SetActive(true);
  engine_.Frame(kDt);
  EXPECT_EQ(glm::vec2(tip.Xform().Position()), glm::vec2(1080, 1920));

  // Made active outside the canvas, then moved in: no object turns active or inactive.
  RectTransform& badge = *CreateUiObject(engine_, "Badge", nullptr).GetComponent<RectTransform>();
  badge.anchor_min = badge.anchor_max = {0, 0};
  badge.anchored_position = {30, 40};
  engine_.Frame(kDt);
  badge.Xform().SetParent(&canvas_.Xform(), /*keep_world=*/false);
  engine_.Frame(kDt);
  EXPECT_EQ(glm::vec2(badge.Xform().Position()), glm::vec2(30, 40));

  engine_.GetScreen().width = 540;
  engine_.GetScreen().height = 960;
  engine_.Frame(kDt);
  EXPECT_EQ(canvas_.Xform().LocalScale(), glm::vec3(0.5f, 0.5f, 1));
  EXPECT_EQ(glm::vec2(tip.Xform().Position()), glm::vec2(540, 960));
}

TEST_F(UiTest, APanelShownLateIsListedWithoutGrowingTheCanvasList) {
  // The canvas's first listing makes room for the hidden rects as well: a panel of many rects shown
  // in the middle of play is laid out, and its listing takes nothing from the heap.
  RectTransform& panel = AddRect("Panel", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
  std::vector<RectTransform*> items;
  for (int i = 0; i < 40; ++i)
    items.push_back(&AddRect("Item" + std::to_string(i), &panel.Xform(), {0, 0}, {0, 0}, {0, 0},
                             {static_cast<float>(i), 5}, {1, 1}));
  panel.Owner().SetActive(false);
  engine_.Frame(kDt);
  panel.Owner().SetActive(true);
  {
    testing_support::AllocationCounter count;
    canvas_.LateUpdate();
    if (testing_support::AllocationCounter::Available()) {
      EXPECT_EQ(count.Count(), 0);
    }
  }
  for (int i = 0; i < 40; ++i) EXPECT_EQ(glm::vec2(items[i]->Xform().Position()), glm::vec2(i, 5)) << i;
}

TEST_F(UiTest, RectsUnderACanvasFollowAScreenOfAnotherShape) {
  // A root canvas's rect is worked out once per layout sweep; each frame's sweep must still see a
  // screen that changed shape since the last. Under a canvas with a rect of its own (the fixture's)
  // and under one without, as content has them.
  for (const bool own_rect : {true, false}) {
    SCOPED_TRACE(own_rect ? "canvas with its own rect" : "canvas without a rect");
    engine_.GetScreen().width = 1080;
    engine_.GetScreen().height = 1920;
    Transform* canvas = &canvas_.Xform();
    if (!own_rect) canvas = &engine_.CreateObject("Bare canvas").AddComponent<Canvas>().Xform();
    RectTransform& panel = AddRect("Panel", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
    RectTransform& tip = AddRect("Tip", &panel.Xform(), {1, 1}, {1, 1}, {0, 0}, {0, 0}, {10, 10});
    engine_.Frame(kDt);
    EXPECT_EQ(glm::vec2(tip.Xform().Position()), glm::vec2(1080, 1920));
    for (const glm::ivec2 screen : {glm::ivec2(1080, 1080), glm::ivec2(800, 1000), glm::ivec2(1080, 1920)}) {
      engine_.GetScreen().width = screen.x;
      engine_.GetScreen().height = screen.y;
      engine_.Frame(kDt);
      const glm::vec2 at(tip.Xform().Position());
      EXPECT_NEAR(at.x, static_cast<float>(screen.x), 1e-3f) << screen.x << "x" << screen.y;
      EXPECT_NEAR(at.y, static_cast<float>(screen.y), 1e-3f) << screen.x << "x" << screen.y;
    }
  }
}

TEST_F(UiTest, ScreenRectsAreTheBoundsOfTheCornersAsGlmPlacesThem) {
  // Raycasts compare points with these rects, so the corners must land exactly where the matrix
  // product puts them: rotated, mirrored, flattened, huge and non-finite transforms included.
  RectTransform& rt = AddRect("Tilted", nullptr, {0.3f, 0.4f}, {0.3f, 0.4f}, {0.2f, 0.7f}, {12.5f, -7.25f}, {230, 90});
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1, 1);
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float odd_scales[] = {0.0f, -0.0f, 1e-30f, 3e38f, inf, -inf, nan};
  const auto bits = [](glm::vec2 v) { return glm::uvec2(std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y)); };
  for (int i = 0; i < 4000; ++i) {
    glm::vec3 scale{unit(rng) * 3, unit(rng) * 3, unit(rng) * 3};
    if (i % 8 == 0) scale[static_cast<size_t>(i / 8) % 3] = odd_scales[static_cast<size_t>(i / 24) % std::size(odd_scales)];
    rt.Xform().SetLocalScale(scale);
    rt.Xform().SetLocalRotation(glm::normalize(glm::quat(unit(rng), unit(rng), unit(rng), unit(rng))));
    const UiRect local = rt.LocalRect();
    const glm::mat4 m = rt.Xform().LocalToWorld();
    const glm::vec2 corners[] = {local.min, {local.max.x, local.min.y}, local.max, {local.min.x, local.max.y}};
    UiRect expected{glm::vec2(m * glm::vec4(corners[0], 0, 1)), glm::vec2(m * glm::vec4(corners[0], 0, 1))};
    for (const glm::vec2& c : corners) {
      expected.min = glm::min(expected.min, glm::vec2(m * glm::vec4(c, 0, 1)));
      expected.max = glm::max(expected.max, glm::vec2(m * glm::vec4(c, 0, 1)));
    }
    const UiRect got = rt.ScreenRect();
    ASSERT_EQ(bits(got.min), bits(expected.min)) << "case " << i;
    ASSERT_EQ(bits(got.max), bits(expected.max)) << "case " << i;
  }
}

TEST_F(UiTest, ARectOfAnObjectThatGainsACanvasCoversTheScreen) {
  // Each rect remembers whether its object has a canvas; one added later must count.
  RectTransform& panel = *CreateUiObject(engine_, "Panel", nullptr).GetComponent<RectTransform>();
  panel.size_delta = {100, 50};
  engine_.Frame(kDt);
  EXPECT_EQ(panel.Size(), glm::vec2(100, 50));
  panel.Owner().AddComponent<Canvas>();
  EXPECT_EQ(panel.Size(), glm::vec2(1080, 1920));
}

TEST_F(UiTest, ARectFollowsItsParentGainingAndLosingARect) {
  // Each rect remembers its parent's rect; one added, or one being destroyed, must count.
  GameObject& holder = engine_.CreateObject("Holder", &canvas_.Xform());
  RectTransform& child = AddRect("Child", &holder.Xform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  EXPECT_EQ(child.Size(), glm::vec2(0, 0));  // a parent without a rect is a point
  RectTransform& parent_rect = holder.AddComponent<RectTransform>();
  parent_rect.size_delta = {300, 200};
  EXPECT_EQ(child.Size(), glm::vec2(300, 200));
  engine_.Destroy(parent_rect);
  EXPECT_EQ(child.Size(), glm::vec2(0, 0));
  engine_.Frame(kDt);
  EXPECT_EQ(holder.GetComponent<RectTransform>(), nullptr);
  EXPECT_EQ(child.Size(), glm::vec2(0, 0));
}

struct GroupCase {
  const char* name;
  bool outer_enabled;
  float outer_alpha;
  bool outer_interactable, outer_blocks;
  float inner_alpha;
  bool inner_ignores_parents;
  float alpha;
  bool interactable, blocks;
};

TEST_F(UiTest, CanvasGroupsCombineDownTheTree) {
  const GroupCase cases[] = {
      {"defaults", true, 1, true, true, 1, false, 1, true, true},
      {"alphas multiply", true, 0.5f, true, true, 0.4f, false, 0.2f, true, true},
      {"outer switches off", true, 1, false, false, 1, false, 1, false, false},
      {"inner ignores the outer", true, 0.5f, false, false, 0.4f, true, 0.4f, true, true},
      {"disabled outer has no say", false, 0.5f, false, false, 0.4f, false, 0.4f, true, true},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform& outer = AddRect("Outer", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& outer_group = outer.Owner().AddComponent<CanvasGroup>();
    outer_group.alpha = c.outer_alpha;
    outer_group.interactable = c.outer_interactable;
    outer_group.blocks_raycasts = c.outer_blocks;
    outer_group.SetEnabled(c.outer_enabled);
    RectTransform& inner = AddRect("Inner", &outer.Xform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& inner_group = inner.Owner().AddComponent<CanvasGroup>();
    inner_group.alpha = c.inner_alpha;
    inner_group.ignore_parent_groups = c.inner_ignores_parents;
    RectTransform& leaf = AddRect("Leaf", &inner.Xform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& image = leaf.Owner().AddComponent<Image>();
    image.color = {1, 1, 1, 0.5f};

    const GroupState s = EffectiveGroupState(leaf.Owner());
    EXPECT_NEAR(s.alpha, c.alpha, 1e-6f);
    EXPECT_EQ(s.interactable, c.interactable);
    EXPECT_EQ(s.blocks_raycasts, c.blocks);
    EXPECT_NEAR(image.DrawColor().a, 0.5f * c.alpha, 1e-6f);
    engine_.Destroy(outer.Owner());
    engine_.Frame(kDt);
  }
}

TEST_F(UiTest, FillAmountStaysWithinZeroAndOne) {
  struct {
    float set, read;
  } const cases[] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {1.7f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  auto& image = AddRect("Bar", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100}).Owner().AddComponent<Image>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    image.SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(image.FillAmount(), c.read);
  }
}

TEST_F(UiTest, FilledImageCutsItsRectAlongTheFill) {
  auto& image = AddRect("Bar", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}).Owner().AddComponent<Image>();
  image.SetFillAmount(0.25f);
  ExpectRect(image.FilledScreenRect(), {100, 100}, {300, 200});  // a simple image ignores the fill
  image.image_type = ImageType::Filled;
  ExpectRect(image.FilledScreenRect(), {100, 100}, {150, 200});
  image.fill_origin = 1;
  ExpectRect(image.FilledScreenRect(), {250, 100}, {300, 200});
  image.fill_method = FillMethod::Vertical;
  ExpectRect(image.FilledScreenRect(), {100, 175}, {300, 200});
  image.fill_method = FillMethod::Radial360;
  ExpectRect(image.FilledScreenRect(), {100, 100}, {300, 200});
}

struct PlainCase {
  const char* source;
  bool rich;
  const char* plain;
  std::vector<TextLink> links;
};

TEST_F(UiTest, RichTextTagsAndLinks) {
  const PlainCase cases[] = {
      {R"(Read the <link="privacy">policy</link>.)", true, "Read the policy.", {{"privacy", 9, 15}}},
      {"<b>Bold</b> and <color=#ff0000>red</color>", true, "Bold and red", {}},
      {"a < b and <unknown>x</unknown>", true, "a < b and <unknown>x</unknown>", {}},
      {"line<br>two", true, "line\ntwo", {}},
      {"<link=a>one</link><link='b'>two</link>", true, "onetwo", {{"a", 0, 3}, {"b", 3, 6}}},
      {R"(<link="x">tail)", true, "tail", {{"x", 0, 4}}},
      {"\xc3\xa9<link=u>\xc3\xbc</link>", true, "\xc3\xa9\xc3\xbc", {{"u", 1, 2}}},
      {"<b>x</b><link=a>y</link>", false, "<b>x</b><link=a>y</link>", {}},
  };
  auto& text = AddRect("Label", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {600, 200}).Owner().AddComponent<Text>();
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.source);
    text.text = c.source;
    text.rich_text = c.rich;
    EXPECT_EQ(text.PlainText(), c.plain);
    ASSERT_EQ(text.Links().size(), c.links.size());
    for (size_t i = 0; i < c.links.size(); ++i) {
      EXPECT_EQ(text.Links()[i].id, c.links[i].id);
      EXPECT_EQ(text.Links()[i].begin, c.links[i].begin);
      EXPECT_EQ(text.Links()[i].end, c.links[i].end);
    }
  }
}

struct LinkCase {
  TextAlignment alignment;
  const char* source;
  glm::vec2 point;
  const char* link;
};

TEST_F(UiTest, LinkAtFollowsTheFixedAdvanceLayout) {
  // Rect (100, 200)-(700, 400); font 40: glyphs 22 wide, lines 48 apart.
  RectTransform& rt = AddRect("Label", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 200}, {600, 200});
  auto& text = rt.Owner().AddComponent<Text>();
  text.font_size = 40;
  const char* policy = R"(Read the <link="privacy">policy</link>.)";
  const char* two_lines = "<link=top>x</link>\ny<link=bottom>z</link>";
  const LinkCase cases[] = {
      {TextAlignment::UpperLeft, policy, {353, 376}, "privacy"},  // glyph 11, first line
      {TextAlignment::UpperLeft, policy, {155, 376}, ""},         // glyph 2
      {TextAlignment::UpperLeft, policy, {353, 340}, ""},         // below the only line
      {TextAlignment::UpperLeft, policy, {419, 376}, "privacy"},  // glyph 14, the link's last
      {TextAlignment::UpperLeft, policy, {441, 376}, ""},         // glyph 15, the full stop
      {TextAlignment::MiddleCenter, "ab<link=k>cd</link>", {411, 300}, "k"},
      {TextAlignment::MiddleCenter, "ab<link=k>cd</link>", {367, 300}, ""},
      {TextAlignment::MiddleCenter, "ab<link=k>cd</link>", {411, 330}, ""},  // above the block
      {TextAlignment::LowerRight, two_lines, {689, 272}, "top"},
      {TextAlignment::LowerRight, two_lines, {689, 224}, "bottom"},
      {TextAlignment::LowerRight, two_lines, {667, 224}, ""},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " at " << c.point.x << "," << c.point.y);
    text.alignment = c.alignment;
    text.text = c.source;
    EXPECT_EQ(text.LinkAt(c.point), c.link);
  }
  // Doubling the label's scale about its corner doubles the layout on screen.
  rt.Xform().SetLocalScale({2, 2, 1});
  text.alignment = TextAlignment::UpperLeft;
  text.text = policy;
  EXPECT_EQ(text.LinkAt({100 + 44 * 11.5f, 600 - 48}), "privacy");
  EXPECT_EQ(text.LinkAt({353, 376}), "");
}

TEST(UiContentTest, EveryUiTypeLoadsFromContentByFieldName) {
  testing_support::TempDir dir;
  dir.Write("build.json", R"({"scenes": ["scenes/menu.json"]})");
  dir.Write("scenes/menu.json", R"({"objects": [
    {"name": "Canvas", "components": [
      {"type": "Canvas", "sort_order": 3, "reference_resolution": [720, 1280], "match_width_or_height": 1},
      {"type": "RectTransform"}],
     "children": [
      {"name": "Bar", "components": [
        {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0.5, 0],
         "anchored_position": [0, 10], "size_delta": [-20, 30]},
        {"type": "Image", "color": "#ff000080", "sprite": "ui/bar", "image_type": "Filled",
         "fill_method": "Vertical", "fill_origin": 1, "fill_clockwise": false, "fill_amount": 3,
         "raycast_target": false, "preserve_aspect": true}]},
      {"name": "Play", "components": [
        {"type": "RectTransform", "size_delta": [300, 120]},
        {"type": "Image"},
        {"type": "Button", "interactable": true, "target_graphic": {"ref": "Canvas/Play"},
         "pressed_color": [0.5, 0.5, 0.5, 1]},
        {"type": "CanvasGroup", "alpha": 0.5, "interactable": true, "blocks_raycasts": true,
         "ignore_parent_groups": true}],
       "children": [
        {"name": "Label", "components": [
          {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]},
          {"type": "Text", "text": "Play", "font_size": 48, "alignment": "MiddleCenter",
           "rich_text": false, "color": [0, 0, 0, 1]}]}]}]},
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]})");
  ComponentRegistry registry;
  RegisterUiComponents(registry);
  ContentLoader loader(dir.Path(), registry);
  std::string error;
  ASSERT_TRUE(loader.Open(&error)) << error;
  Engine engine;
  engine.SetContentSource(&loader);
  ASSERT_TRUE(engine.LoadSceneNow(0, &error)) << error;

  auto* canvas = engine.Find("Canvas")->GetComponent<Canvas>();
  EXPECT_EQ(canvas->sort_order, 3);
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.5f);  // 1920 / 1280, matched on height

  GameObject* bar = engine.Find("Canvas/Bar");
  ExpectRect(bar->GetComponent<RectTransform>()->ScreenRect(), {15, 15}, {1065, 60});
  auto* image = bar->GetComponent<Image>();
  EXPECT_EQ(glm::vec3(image->color), glm::vec3(1, 0, 0));
  EXPECT_NEAR(image->color.a, 128.0f / 255, 1e-6f);
  EXPECT_EQ(image->sprite, "ui/bar");
  EXPECT_EQ(image->image_type, ImageType::Filled);
  EXPECT_EQ(image->fill_method, FillMethod::Vertical);
  EXPECT_EQ(image->fill_origin, 1);
  EXPECT_FALSE(image->fill_clockwise);
  EXPECT_FLOAT_EQ(image->FillAmount(), 1);  // 3 in the file reads clamped
  EXPECT_FALSE(image->raycast_target);
  EXPECT_TRUE(image->preserve_aspect);

  GameObject* play = engine.Find("Canvas/Play");
  auto* button = play->GetComponent<Button>();
  EXPECT_EQ(button->target_graphic.Get(), play->GetComponent<Image>());
  EXPECT_EQ(button->pressed_color, glm::vec4(0.5f, 0.5f, 0.5f, 1));
  auto* group = play->GetComponent<CanvasGroup>();
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  EXPECT_TRUE(group->ignore_parent_groups);
  auto* label = engine.Find("Canvas/Play/Label")->GetComponent<Text>();
  EXPECT_EQ(label->text, "Play");
  EXPECT_FLOAT_EQ(label->font_size, 48);
  EXPECT_EQ(label->alignment, TextAlignment::MiddleCenter);
  EXPECT_FALSE(label->rich_text);
  EXPECT_EQ(label->color, glm::vec4(0, 0, 0, 1));

  // The loaded scene works: its event system delivers a tap on the button's centre.
  ASSERT_NE(EventSystem::Current(), nullptr);
  int clicks = 0;
  button->AddListener([&clicks] { ++clicks; });
  engine.GetInput().QueuePointer({PointerEvent::Kind::Down, {540, 960}, 0});
  engine.GetInput().QueuePointer({PointerEvent::Kind::Up, {540, 960}, 0});
  engine.Frame(kDt);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine
