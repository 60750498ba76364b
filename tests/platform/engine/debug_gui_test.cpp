// The debug GUI pass: queued clicks (by label or at a point) reach the first matching button or
// toggle of the next pass exactly once, unclaimed clicks do not linger, and the widget record keeps
// kinds, labels, rects and colours in drawing order.
#include "platform/engine/debug_gui.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace engine {
namespace {

// Two buttons side by side under a red label, and a toggle.
struct Panel : Component {
  int presses_a = 0, presses_b = 0;
  bool flag = false;
  void OnGui(DebugGui& gui) override {
    gui.SetColor({1, 0, 0, 1});
    gui.Label({10, 10, 200, 30}, "Panel");
    gui.SetColor({1, 1, 1, 0});
    if (gui.Button({10, 50, 100, 40}, "A")) ++presses_a;
    if (gui.Button({120, 50, 100, 40}, "B")) ++presses_b;
    flag = gui.Toggle({10, 100, 100, 40}, flag, "Flag");
  }
};

class DebugGuiTest : public ::testing::Test {
 protected:
  DebugGuiTest() : panel_(eng_.CreateObject("Panel").AddComponent<Panel>()) { eng_.Frame(0.02f); }
  void Pass() { gui_.RunPass(eng_); }

  Engine eng_;
  Panel& panel_;
  DebugGui gui_;
};

TEST_F(DebugGuiTest, LabelClickPressesThatButtonExactlyOnce) {
  Pass();
  EXPECT_EQ(panel_.presses_a + panel_.presses_b, 0);
  gui_.QueueClickLabel("B");
  Pass();
  EXPECT_EQ(panel_.presses_b, 1);
  EXPECT_EQ(panel_.presses_a, 0);
  Pass();
  EXPECT_EQ(panel_.presses_b, 1) << "a click is consumed by the pass that takes it";

  gui_.QueueClickLabel("B");
  gui_.QueueClickLabel("B");
  Pass();
  EXPECT_EQ(panel_.presses_b, 2) << "one button takes one click per pass; the other is dropped";
  Pass();
  EXPECT_EQ(panel_.presses_b, 2);
}

TEST_F(DebugGuiTest, PointClicksUseTopLeftPixels) {
  struct Case {
    glm::vec2 point;
    int a, b;
  };
  const Case cases[] = {
      {{15, 55}, 1, 0},   // A's top-left corner area
      {{219, 89}, 0, 1},  // B's bottom-right inside
      {{115, 70}, 0, 0},  // the gap between them
      {{15, 20}, 0, 0},   // on the label, which takes no clicks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
    panel_.presses_a = panel_.presses_b = 0;
    gui_.QueueClickAt(c.point);
    Pass();
    EXPECT_EQ(panel_.presses_a, c.a);
    EXPECT_EQ(panel_.presses_b, c.b);
  }
}

TEST_F(DebugGuiTest, ToggleFlipsOnAClick) {
  gui_.QueueClickLabel("Flag");
  Pass();
  EXPECT_TRUE(panel_.flag);
  Pass();
  EXPECT_TRUE(panel_.flag) << "stays as the component keeps it";
  gui_.QueueClickAt({20, 110});
  Pass();
  EXPECT_FALSE(panel_.flag);
}

TEST_F(DebugGuiTest, WidgetsRecordKindsLabelsAndColours) {
  gui_.QueueClickLabel("A");
  Pass();
  const auto& w = gui_.Widgets();
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[0].kind, GuiWidgetKind::Label);
  EXPECT_EQ(w[0].text, "Panel");
  EXPECT_EQ(w[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(w[1].kind, GuiWidgetKind::Button);
  EXPECT_EQ(w[1].text, "A");
  EXPECT_EQ(w[1].color, glm::vec4(1, 1, 1, 0));
  EXPECT_TRUE(w[1].clicked);
  EXPECT_EQ(w[2].text, "B");
  EXPECT_FALSE(w[2].clicked);
  EXPECT_EQ(w[2].rect.x, 120.0f);
  EXPECT_EQ(w[3].kind, GuiWidgetKind::Toggle);
  EXPECT_FALSE(w[3].value);

  // Each pass starts over, in white.
  panel_.SetEnabled(false);
  Pass();
  EXPECT_TRUE(gui_.Widgets().empty());
  EXPECT_EQ(gui_.Color(), glm::vec4(1));
}

TEST_F(DebugGuiTest, ClickQueuedWhileNothingMatchesIsDropped) {
  panel_.SetEnabled(false);
  gui_.QueueClickLabel("A");
  Pass();
  panel_.SetEnabled(true);
  Pass();
  EXPECT_EQ(panel_.presses_a, 0);
}

}  // namespace
}  // namespace engine
