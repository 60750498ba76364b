// The timing helpers: EnableLater hides its object on enable and shows it `time` later;
// EnableWithDelay shows its list in order, each after its own wait plus one frame; both restart on
// a new enable. The cross-promotion badge cycles its sprites after each punch, and shows nothing
// when ads are removed.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/ui/cross_prom.h"
#include "game/ui/enable_later.h"
#include "platform/tween.h"
#include "tests/game/ui/ui_scene.h"

namespace game::ui_test {
namespace {

json Plain(const std::string& name) { return {{"name", name}}; }

class TimingHelpersTest : public UiSceneTest {
 protected:
  // The scaled time (since now) at which each path first reads active, stepping frame by frame.
  std::vector<double> ShowTimes(const std::vector<std::string>& paths, double limit) {
    std::vector<double> at(paths.size(), -1);
    const double start = Now();
    while (Now() - start < limit) {
      Frames(1);
      for (size_t i = 0; i < paths.size(); ++i)
        if (at[i] < 0 && Active(paths[i])) at[i] = Now() - start;
    }
    return at;
  }
};

TEST_F(TimingHelpersTest, EnableLaterHidesAtOnceAndShowsAfterItsTime) {
  json holder = {{"name", "Holder"}, {"active", false},
                 {"components", json::array({{{"type", "EnableLater"}, {"obj", Ref("Target")}, {"time", 0.75}}})}};
  Load({{"objects", json::array({holder, Plain("Target")})}});
  Frames(1);
  ASSERT_TRUE(Active("Target"));
  Object("Holder").SetActive(true);
  EXPECT_FALSE(Active("Target")) << "hidden in the enable itself";
  EXPECT_NEAR(ShowTimes({"Target"}, 2)[0], 0.75, 1.5 * kFrame);

  // A new enable halfway through an earlier wait restarts it.
  Object("Holder").SetActive(false);
  Object("Holder").SetActive(true);
  Seconds(0.5f);
  Object("Holder").SetActive(false);
  Object("Holder").SetActive(true);
  EXPECT_NEAR(ShowTimes({"Target"}, 2)[0], 0.75, 1.5 * kFrame);

  // So does re-enabling only the component (its routine would otherwise go on).
  auto* later = Object("Holder").GetComponent<EnableLater>();
  later->SetEnabled(false);
  later->SetEnabled(true);
  Seconds(0.5f);
  later->SetEnabled(false);
  later->SetEnabled(true);
  EXPECT_FALSE(Active("Target"));
  EXPECT_NEAR(ShowTimes({"Target"}, 2)[0], 0.75, 1.5 * kFrame);
}

struct DelayCase {
  const char* name;
  std::vector<float> waits;
};

class EnableWithDelayTimes : public TimingHelpersTest, public testing::WithParamInterface<DelayCase> {};

TEST_P(EnableWithDelayTimes, ShowsEachInListOrderAfterItsWaitPlusOneFrame) {
  const DelayCase& c = GetParam();
  json entries = json::array();
  json objects = json::array();
  std::vector<std::string> paths;
  for (size_t i = 0; i < c.waits.size(); ++i) {
    const std::string name = "Item" + std::to_string(i);
    entries.push_back({{"obj", Ref(name)}, {"time", c.waits[i]}});
    objects.push_back(Plain(name));
    paths.push_back(name);
  }
  objects.push_back({{"name", "Holder"}, {"active", false},
                     {"components", json::array({{{"type", "EnableWithDelay"}, {"ObjectsToShow", entries}}})}});
  Load({{"objects", objects}});
  Frames(1);
  Object("Holder").SetActive(true);
  for (const std::string& p : paths) EXPECT_FALSE(Active(p)) << p << " hidden in the enable";

  const std::vector<double> at = ShowTimes(paths, 5);
  double expected = 0;
  for (size_t i = 0; i < c.waits.size(); ++i) {
    // Every entry after the first also waits the frame that followed the previous one's showing;
    // a wait of 0 still lasts until the next frame.
    expected += std::max(static_cast<double>(c.waits[i]), static_cast<double>(kFrame)) + (i > 0 ? kFrame : 0);
    EXPECT_NEAR(at[i], expected, 1.5 * kFrame) << paths[i];
    if (i > 0) {
      EXPECT_GT(at[i], at[i - 1]) << "one at a time, in list order";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, EnableWithDelayTimes,
                         testing::Values(DelayCase{"Spaced", {0.5f, 1.0f, 0.25f}}, DelayCase{"ZeroWaits", {0, 0, 0}},
                                         DelayCase{"LongFirst", {2.0f, 0.1f}}),
                         [](const testing::TestParamInfo<DelayCase>& row) { return std::string(row.param.name); });

TEST_F(TimingHelpersTest, EnableWithDelayStartsOverOnANewEnable) {
  json entries = json::array({{{"obj", Ref("A")}, {"time", 0.5}}, {{"obj", Ref("B")}, {"time", 0.5}}});
  Load({{"objects", json::array({Plain("A"), Plain("B"),
                                 {{"name", "Holder"}, {"components", json::array({{{"type", "EnableWithDelay"}, {"ObjectsToShow", entries}}})}}})}});
  Seconds(0.7f);
  ASSERT_TRUE(Active("A"));
  ASSERT_FALSE(Active("B"));
  Object("Holder").SetActive(false);
  Object("Holder").SetActive(true);
  EXPECT_FALSE(Active("A"));
  const std::vector<double> at = ShowTimes({"A", "B"}, 3);
  EXPECT_NEAR(at[0], 0.5, 1.5 * kFrame);
  EXPECT_NEAR(at[1], 1.0 + kFrame, 1.5 * kFrame);
}

// ---- Cross-promotion badge -----------------------------------------------------------------------

json BadgeScene() {
  json popup = UiObject("Popup", {0, 0}, {300, 300}, json::array(),
                        json::array({UiObject("Icon", {0, 0}, {200, 200}, json::array({{{"type", "Image"}, {"sprite", "start"}}})),
                                     UiObject("Label", {0, -150}, {300, 60}, json::array({{{"type", "Text"}}}))}));
  popup["active"] = false;
  popup["components"].push_back({{"type", "CrossProm"},
                                 {"Name", "Puzzle"},
                                 {"Txt", Ref("Canvas/Popup/Label", "Text")},
                                 {"icon", Ref("Canvas/Popup/Icon", "Image")},
                                 {"IconsSp", {"s0", "s1", "s2"}},
                                 {"URL", "https://store.example/puzzle"},
                                 {"Popup", Ref("Canvas/Popup")}});
  return {{"objects", json::array({EventSystemObject(), CanvasWith(json::array({popup}))})}};
}

TEST_F(TimingHelpersTest, TheBadgeShowsItsSpritesInTurnAfterEachPunch) {
  Load(BadgeScene());
  Object("Canvas/Popup").SetActive(true);
  Frames(1);
  EXPECT_EQ(Get<engine::Text>("Canvas/Popup/Label").text, "Puzzle");
  const engine::Image& icon = Get<engine::Image>("Canvas/Popup/Icon");
  EXPECT_EQ(icon.sprite, "start");
  // Punch 0.3 s, then the sprite, then 2 s: changes at 0.3, 2.6, 4.9, 7.2 ...
  std::vector<std::pair<double, std::string>> changes;
  std::string last = icon.sprite;
  const double start = Now();
  while (Now() - start < 7.5) {
    Frames(1);
    if (icon.sprite != last) changes.push_back({Now() - start, last = icon.sprite});
  }
  ASSERT_EQ(changes.size(), 4u);
  const char* order[] = {"s0", "s1", "s2", "s0"};
  for (size_t k = 0; k < changes.size(); ++k) {
    EXPECT_EQ(changes[k].second, order[k]);
    EXPECT_NEAR(changes[k].first, 0.3 + 2.3 * static_cast<double>(k), 2 * kFrame) << k;
  }
  EXPECT_EQ(Object("Canvas/Popup/Icon").Xform().LocalScale(), glm::vec3(1)) << "each punch ends where it began";
}

TEST_F(TimingHelpersTest, WithAdsRemovedTheBadgeIsHiddenAndNothingCycles) {
  Prefs().SetInt("RemoveAds", 1);
  json scene = BadgeScene();
  // Active from the start: only the badge's own decision can hide it.
  json& popup = scene["objects"][1]["children"][0];
  popup["active"] = true;
  Load(scene);
  Seconds(3);
  EXPECT_FALSE(Active("Canvas/Popup"));
  EXPECT_EQ(Get<engine::Image>("Canvas/Popup/Icon").sprite, "start");
  EXPECT_FALSE(tween::IsTweening(Object("Canvas/Popup/Icon")));
}

}  // namespace
}  // namespace game::ui_test
