// The finish's world for its tests: the donut line scene of line_scene.h (shipped runner, line,
// cameras and managers) with the shipped finish template placed ahead on the track, the shipped
// cash labels, and a canvas holding the reaction panel, the cake-upgrade screen, the full-screen
// splat and the result screens the level flow points at. Donuts are dressed good (fried) or bad
// before the run; the level flow's interstitial requests are recorded.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/game_manager.h"
#include "game/ending/cake_distribution.h"
#include "game/ending/customer_ending.h"
#include "game/ending/ending_anim_panel.h"
#include "game/ending/finish_line.h"
#include "platform/engine/animator.h"
#include "platform/engine/ui_graphic.h"
#include "platform/engine/ui_text.h"
#include "tests/game/runner/line_scene.h"
#include "tests/monetization/hub/hub_test_support.h"

namespace game::ending_test {

using runner_test::json;
using runner_test::Ref;
using runner_test::StretchRect;

inline constexpr float kFinishZ = 30.0f;  // the finish's anchor on the track
inline constexpr int kOrdinaryRamps = 3;  // in the shipped finish

inline json Panel() {
  const std::string p = "Canvas/EndingAnim";
  auto button = [&](const std::string& name) {
    return json{{"name", name},
                {"components",
                 json::array({StretchRect(), {{"type", "Image"}},
                              {{"type", "Button"},
                               {"on_click", json::array({{{"target", Ref(p)},
                                                          {"component", "EndingAnimPanel"},
                                                          {"method", name}}})}}})}};
  };
  return {{"name", "EndingAnim"},
          {"active", false},
          {"components", json::array({StretchRect(),
                                      {{"type", "EndingAnimPanel"},
                                       {"GoodPanel", Ref(p + "/Good")},
                                       {"BadPanel", Ref(p + "/Bad")},
                                       {"timerImg", {{"ref", p + "/Timer"}, {"component", "Image"}}},
                                       {"timerText", {{"ref", p + "/TimerText"}, {"component", "Text"}}}}})},
          {"children",
           json::array({{{"name", "Timer"},
                         {"active", false},
                         {"components", json::array({StretchRect(), {{"type", "Image"}, {"image_type", "Filled"}}})}},
                        {{"name", "TimerText"}, {"components", json::array({StretchRect(), {{"type", "Text"}}})}},
                        {{"name", "Good"},
                         {"active", false},
                         {"children", json::array({button("Dance"), button("Eat"),
                                                   button("GiftBox")})}},
                        {{"name", "Bad"},
                         {"active", false},
                         {"children", json::array({button("Yell"), button("Throw"),
                                                   button("CakeOnFace")})}}})}};
}

class EndingSceneTest : public runner_test::LineSceneTest {
 protected:
  EndingSceneTest() {
    json& objects = scene["objects"];
    json& gm = objects[0]["components"][0];
    gm["endingAnimation"] = Ref("Canvas/EndingAnim");
    gm["cakeUpgradeScreen"] = Ref("Canvas/CakeUpgrade");
    gm["Splat"] = {{"ref", "Canvas/Splat"}, {"component", "Image"}};
    gm["LevelCompleteScreen"] = Ref("Canvas/Complete");
    gm["LevelFailScreen"] = Ref("Canvas/Fail");
    for (json& o : objects)
      if (o.value("name", "") == "Canvas") {
        json& children = o["children"];
        children.push_back(Panel());
        children.push_back({{"name", "CakeUpgrade"}, {"active", false}});
        children.push_back({{"name", "Splat"},
                            {"active", false},
                            {"components", json::array({StretchRect(), {{"type", "Image"}}})}});
        children.push_back({{"name", "Complete"}, {"active", false}});
        children.push_back({{"name", "Fail"}, {"active", false}});
        children.push_back({{"template", "templates/economy/cash_labels"}, {"name", "CashLabels"}});
      }
    objects.push_back({{"template", "templates/ending/finish"}, {"name", "Finish"}, {"position", {0, 0, kFinishZ}}});
  }

  void LoadEnding() {
    const auto content = std::filesystem::path(DONUT_SOURCE_DIR) / "content";
    std::filesystem::create_directories(dir_.Path() / "templates");
    std::filesystem::create_directory_symlink(content / "templates/ending", dir_.Path() / "templates/ending");
    LoadLine();
    ads_ = monetization::test::SceneAds::Add(engine);  // the finish asks the countdown for its interstitial
    gm_ = engine.Find("Game")->GetComponent<GameManager>();
    ASSERT_NE(gm_, nullptr);
    ASSERT_NE(CustomerEndingRef::Current(), nullptr);
    ASSERT_EQ(&CustomerEndingRef::Current()->Owner(), engine.Find("Finish"));
  }

  GameManager& Gm() { return *gm_; }
  CustomerEndingRef& Ending() { return *CustomerEndingRef::Current(); }
  FinishLine& Line_() { return *Object("Finish/FinishLine").GetComponent<FinishLine>(); }
  CakeDistribution& RampAt(int i) {
    const std::string path = i < kOrdinaryRamps ? "Finish/Ramp" + std::to_string(i) + "/Catch" : "Finish/LastRamp/Catch";
    return *Object(path).GetComponent<CakeDistribution>();
  }
  engine::Animator& FinalCustomer() { return *Object("Finish/LastRamp/Customer").GetComponent<engine::Animator>(); }
  EndingAnimPanel& ReactionPanel() { return *Object("Canvas/EndingAnim").GetComponent<EndingAnimPanel>(); }

  static void MakeGood(DonutProperties& d) { runner_test::Dress(d, {{&DonutProperties::DonutType::Fryed, ObjectType::Good}}); }
  static void MakeBad(DonutProperties& d) { runner_test::Dress(d, {{&DonutProperties::DonutType::Fryed, ObjectType::Bad}}); }

  // n loose donuts joined (dressed good unless listed in bad), the main cake dressed too, and
  // time for the line to close up behind the runner.
  void BuildLine(int n, std::vector<int> bad = {}, bool main_bad = false) {
    Join(n);
    for (int i = 0; i < n; ++i) {
      const bool is_bad = std::find(bad.begin(), bad.end(), i) != bad.end();
      is_bad ? MakeBad(Loose(i)) : MakeGood(Loose(i));
    }
    main_bad ? MakeBad(Main()) : MakeGood(Main());
    Frames(30);
  }

  // The run starts and goes on until the finish line is crossed (or max_seconds pass).
  void RunToFinish(float max_seconds = 10) {
    Runner().OnStartMove();
    for (int i = 0; i < static_cast<int>(max_seconds / runner_test::kStep) && !Line_().Crossed(); ++i) Frames(1);
    ASSERT_TRUE(Line_().Crossed()) << "the line reached the finish";
  }

  // Runs frames until the level flow has an outcome event beyond `before` (or max_seconds pass);
  // returns the seconds it took.
  float RunToOutcome(float max_seconds) {
    const size_t before = Outcomes().size();
    float t = 0;
    while (Outcomes().size() == before && t < max_seconds) {
      Frames(1);
      t += runner_test::kStep;
    }
    return t;
  }

  // The AppMetrica texts of the level flow's GameData outcome events (not the start, nor the
  // automatic restart that follows a failure).
  static std::vector<std::string> Outcomes() {
    std::vector<std::string> out;
    for (const sim::LoggedEvent& e : sim::EventLog::Instance().Find("AppMetrica", "event", "GameData"))
      if (const std::string text = e.Text("json");
          text.find("Start") == std::string::npos && text.find("Restart") == std::string::npos)
        out.push_back(text);
    return out;
  }

  static std::vector<std::string> Triggers(const engine::Animator& anim) {
    std::vector<std::string> out;
    for (const engine::AnimatorCall& c : anim.Calls())
      if (c.kind == engine::AnimatorCallKind::SetTrigger) out.push_back(c.name);
    return out;
  }

  GameManager* gm_ = nullptr;
  monetization::test::SceneAds ads_;
  // The interstitials the network was asked to show.
  int Interstitials() const { return ads_.network->Count("ShowInterstitial"); }
};

}  // namespace game::ending_test
