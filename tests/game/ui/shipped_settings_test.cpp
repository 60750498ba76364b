// The settings panel as shipped in the game scene: reached from the main menu's settings button,
// laid out inside a portrait phone window (540 x 960) with readable text, and its switches flip
// the stored settings.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/core/game_data.h"
#include "game/runner/fixed_touch_field.h"
#include "tests/game/ui/ui_scene.h"

namespace game::ui_test {
namespace {

// Both tests reach the panel the way a player does, through the menu's button, and then look below
// `kPanel`.
class ShippedSettingsTest : public UiSceneTest {
 protected:
  static constexpr const char* kPanel = "Canvas/MainMenu/Settings/Panel";
};

TEST_F(ShippedSettingsTest, TheMenuButtonOpensAPanelThatFitsTheWindowWithReadableText) {
  LoadShippedGameScene();
  ASSERT_FALSE(Active(kPanel));
  Click("Canvas/MainMenu/Settings/Open");
  Frames(1);
  ASSERT_TRUE(Active(kPanel));
  EXPECT_FALSE(FixedTouchField::Flag()) << "the tap did not start the run";

  const engine::UiRect screen{{0, 0}, {540, 960}};
  int texts = 0;
  // Walks the whole panel with an explicit stack. The order of the visit does not matter, as each
  // object is checked on its own.
  std::vector<engine::Transform*> todo{&Object(kPanel).Xform()};
  while (!todo.empty()) {
    engine::Transform* t = todo.back();
    todo.pop_back();
    for (engine::Transform* c : t->Children()) todo.push_back(c);
    auto* rect = t->Owner().GetComponent<engine::RectTransform>();
    // Each object under the panel needs a RectTransform; the assert stops the test here, before a
    // missing one is used below.
    ASSERT_NE(rect, nullptr) << t->Owner().Path();
    const engine::UiRect r = rect->ScreenRect();
    // Half a pixel of slack on each side absorbs rounding in the layout.
    EXPECT_GE(r.min.x, screen.min.x - 0.5f) << t->Owner().Path();
    EXPECT_GE(r.min.y, screen.min.y - 0.5f) << t->Owner().Path();
    EXPECT_LE(r.max.x, screen.max.x + 0.5f) << t->Owner().Path();
    EXPECT_LE(r.max.y, screen.max.y + 0.5f) << t->Owner().Path();
    if (auto* text = t->Owner().GetComponent<engine::Text>()) {
      ++texts;
      // At least 20 px tall on this screen, and the estimated line fits its box.
      const float scale = r.Height() / rect->Size().y;
      // `scale` turns layout units into screen pixels: a box 100 units high drawn 50 pixels high
      // gives 0.5, so a font size of 40 just reaches the 20 pixel limit.
      EXPECT_GE(text->font_size * scale, 20) << t->Owner().Path();
      const float line = engine::Text::kAdvance * text->font_size * static_cast<float>(text->PlainText().size());
      // The estimated width and the box are both in layout units, so no scale is applied. The text
      // is taken as a single line, which means that a longer label needs a wider box even if it
      // could wrap.
      EXPECT_LE(line, rect->Size().x) << t->Owner().Path() << " \"" << text->PlainText() << "\"";
    }
  }
  // Without a lower bound the loop would also pass on a panel that holds no text.
  EXPECT_GE(texts, 5);
}

TEST_F(ShippedSettingsTest, TheTogglesFlipTheStoredSwitchesAndTheirPictures) {
  LoadShippedGameScene();
  Click("Canvas/MainMenu/Settings/Open");
  Frames(1);
  const std::string sound = std::string(kPanel) + "/Box/Sound/Toggle";
  const std::string vibration = std::string(kPanel) + "/Box/Vibration/Toggle";
  // The switch has to start at 1 for the click below to be a flip to 0 and not a value that was
  // there before. The checks after each click run no frame, so setting and picture must change
  // within the click.
  ASSERT_EQ(GameData::SoundVolume(), 1);
  EXPECT_EQ(Get<engine::Image>(sound).sprite, "textures/ui/toggle_on.png");
  Click(sound);
  EXPECT_EQ(GameData::SoundVolume(), 0);
  EXPECT_EQ(Get<engine::Image>(sound).sprite, "textures/ui/toggle_off.png");
  Click(vibration);
  EXPECT_EQ(GameData::Vibration(), 0);
  EXPECT_EQ(Get<engine::Image>(vibration).sprite, "textures/ui/toggle_off.png");
  Click(std::string(kPanel) + "/Box/Close");
  EXPECT_FALSE(Active(kPanel));
}

}  // namespace
}  // namespace game::ui_test
