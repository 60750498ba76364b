// The game-core scene with the result screens on a canvas: the level-complete screen carries the
// fixed payout (plain button), the needle payout (watch-video button, a rewarded-video button whose
// reward pays), the three cake cards and the next-unlock widget; the fail screen carries the
// countdown bar, the revive video button and the retry button. A hub with a stand-in network that
// has a rewarded video ready is made in code after the load; the test grants the reward itself.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "game/core/game_data.h"
#include "game/results/fail_screen.h"
#include "game/results/multi_reward.h"
#include "game/results/multi_reward_on_video.h"
#include "game/results/next_unlock.h"
#include "monetization/analytics/analytics_manager.h"
#include "platform/engine/event_system.h"
#include "tests/game/core/core_scene.h"
#include "tests/monetization/hub/hub_test_support.h"

namespace game::results_test {

using core_test::json;
using core_test::Ref;

// Gives only position and size, so the anchors stay at the scene loader's defaults, unlike
// Stretch, which sets them.
inline json Rect(glm::vec2 pos, glm::vec2 size) {
  return {{"type", "RectTransform"}, {"anchored_position", {pos.x, pos.y}}, {"size_delta", {size.x, size.y}}};
}
// Anchors on opposite corners with a zero size delta make the rect equal to its parent's, whatever
// size the canvas has.
inline json Stretch() {
  return {{"type", "RectTransform"}, {"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size_delta", {0, 0}}};
}
// One listener entry for a button or reward event. Component and method are plain strings, so the
// compiler does not notice when a renamed method leaves an entry here behind.
inline json Call(const std::string& target, const std::string& component, const std::string& method) {
  return {{"target", Ref(target)}, {"component", component}, {"method", method}};
}
// Extra components go after the RectTransform, Image and Button, so those three keep indices 0 to
// 2. The video buttons pass their ShowRewardedAd this way.
inline json ButtonObject(const std::string& name, glm::vec2 pos, json on_click, json extra = json::array()) {
  json comps = json::array({Rect(pos, {200, 100}), {{"type", "Image"}}, {{"type", "Button"}, {"on_click", on_click}}});
  for (auto& c : extra) comps.push_back(c);
  return {{"name", name}, {"components", comps}};
}
// The raycast target is off so that a label lying over a button does not take its tap.
inline json TextObject(const std::string& name, glm::vec2 pos) {
  return {{"name", name}, {"components", json::array({Rect(pos, {300, 80}), {{"type", "Text"}, {"raycast_target", false}}})}};
}
// Each key is time, value, in tangent, out tangent. With both slopes 1 the curve is the straight
// line from (0, 0) to (1, 1), so 0.25 reads 0.25.
inline json Linear01() { return json::array({{0, 0, 1, 1}, {1, 1, 1, 1}}); }

// Fixture that extends the inherited scene JSON in its constructor. A test may still edit the JSON
// in its body, but only before LoadWithHub, which builds the objects from it. Such edits address
// nodes by index, so the order of objects, children and components set up here is part of the
// contract.
class ResultsSceneTest : public core_test::CoreSceneTest {
 protected:
  static constexpr const char* kComplete = "UI/Complete";
  static constexpr const char* kFail = "UI/Fail";

  ResultsSceneTest() {
    // The monetization state is static and outlives a fixture, so it is reset before each test;
    // otherwise delayed calls or queued events of an earlier test could run in this one.
    monetization::test::FreshRemoteAndConnectivity();
    monetization::MethodInvoker::Clear();
    monetization::ThreadDispatcher().ExecuteEvents();
    json& ui = scene["objects"][2];
    ui["components"] = json::array({{{"type", "Canvas"}}});
    // The contains check has to come first: indexing a missing key of a mutable json object would
    // insert a null entry.
    for (json& screen : ui["children"])
      if (screen.contains("components") && screen["components"][0]["type"] == "RectTransform") screen["components"][0] = Stretch();
    json& complete = ui["children"][2];
    const std::string c = kComplete;
    // With multiply 5, a level cash of 100 shows as "500" and the multiplied reward pays 500,
    // while the plain button pays the 100.
    complete["components"].push_back({{"type", "MultiReward"},
                                       {"multiply", 5},
                                       {"MultiBtn", Ref(c + "/Video")},
                                       {"NormalBtn", Ref(c + "/Plain")},
                                       {"MultipleText", Ref(c + "/Fixed")}});
    // The curve is the identity over -1 to 1, so the needle's x is 200 times its phase: one eighth
    // of a second after the start the phase is -0.875 and x is -175. A crossing takes 2 s. The
    // needle zone tests reach this component as index 3 to set isCakereward, so it must stay right
    // after MultiReward.
    complete["components"].push_back({{"type", "MultiRewardOnVideo"},
                                       {"Indicator", Ref(c + "/Bar/Needle")},
                                       {"Distance", 200},
                                       {"speed", 1},
                                       {"Behavior", json::array({{-1, -1, 1, 1}, {1, 1, 1, 1}})},
                                       {"AmountTxt", Ref(c + "/Amount")},
                                       {"multipleText", Ref(c + "/Multiple")},
                                       {"MultiBtn", Ref(c + "/Video")},
                                       {"NormalBtn", Ref(c + "/Plain")},
                                       {"card1", Ref(c + "/Card1")},
                                       {"card2", Ref(c + "/Card2")},
                                       {"card3", Ref(c + "/Card3")}});
    // A tap on Video does two things: the button's own listener freezes the needle, and the
    // ShowRewardedAd on the same object requests the video. Rewarded runs only from OnRewarded, so
    // the tap alone pays nothing. PanelName and Location together give the placement name
    // LevelComplete_Multiply. The cards need no components, since only their active state is read.
    complete["children"] = json::array(
        {{{"name", "Bar"}, {"components", json::array({Rect({0, 300}, {400, 40})})},
          {"children", json::array({{{"name", "Needle"}, {"components", json::array({Rect({0, 0}, {10, 60})})}}})}},
         TextObject("Amount", {0, 200}), TextObject("Multiple", {0, 120}), TextObject("Fixed", {0, 40}),
         ButtonObject("Video", {0, -200}, json::array({Call(c, "MultiRewardOnVideo", "OnPressWatchVideo")}),
                      json::array({{{"type", "ShowRewardedAd"},
                                    {"PanelName", "LevelComplete"},
                                    {"Location", "Multiply"},
                                    {"OnRewarded", json::array({Call(c, "MultiRewardOnVideo", "Rewarded")})}}})),
         ButtonObject("Plain", {0, -400}, json::array({Call(c, "MultiReward", "NormalReward")})),
         {{"name", "Card1"}}, {{"name", "Card2"}}, {{"name", "Card3"}}, UnlockWidget(c + "/Unlock")});
    json& fail = ui["children"][3];
    const std::string f = kFail;
    fail["components"].push_back({{"type", "FailScreen"},
                                   {"Bar", Ref(f + "/Bar")},
                                   {"Behavior", Linear01()},
                                   {"RewardBtn", Ref(f + "/Revive")},
                                   {"NormalBtn", Ref(f + "/Retry")}});
    // Revive has no click listener of its own: its tap only requests the video, and Skip is called
    // by the granted reward. Retry calls its method directly.
    fail["children"] = json::array(
        {{{"name", "Bar"}, {"components", json::array({Rect({0, 300}, {400, 40}), {{"type", "Image"}, {"image_type", "Filled"}}})}},
         ButtonObject("Revive", {0, -200}, json::array(),
                      json::array({{{"type", "ShowRewardedAd"},
                                    {"PanelName", "LevelFail"},
                                    {"Location", "Revive"},
                                    {"OnRewarded", json::array({Call(f, "FailScreen", "Skip")})}}})),
         ButtonObject("Retry", {0, -400}, json::array({Call(f, "FailScreen", "Retry")}))});
    // Appended only now because push_back may reallocate the children array, which would leave the
    // references complete and fail dangling.
    ui["children"].push_back({{"name", "Logo"}, {"active", false}});
    // This may in turn invalidate ui, so it comes last. Adding at the end also keeps the indices
    // of the earlier objects.
    scene["objects"].push_back({{"name", "EventSystem"}, {"components", json::array({{{"type", "EventSystem"}}})}});
  }
  // Runs before the base fixture is destroyed, so no delayed call is left pending for objects that
  // are about to go.
  ~ResultsSceneTest() override { monetization::MethodInvoker::Clear(); }

  // The widget's table by visible id: 1: cupcake 0 -> 0.5, 2: cupcake 0.5 -> 1, 3: donut 0 -> 0.999,
  // 4: cupcake 0 -> 0.995, 5: a kind with no Data; none from 6 on.
  static json UnlockWidget(const std::string& path) {
    // Entry 0 is a filler, because the table is indexed by visible id and ids start at 1. Entry 2
    // starts at 0.5, where entry 1 ends, so the bar can carry on between levels. 0.995 tells
    // truncation (99%) from rounding (100%). CupObj and Holder have different non-zero positions,
    // so moving the one under the other shows whether the world position is kept.
    return {{"name", "Unlock"},
            {"components",
             json::array({Rect({0, 500}, {400, 100}),
                          {{"type", "NextUnlock"},
                           {"Logo", Ref("UI/Logo")},
                           {"Data", json::array({{{"Bar_Type", "CupCake"}, {"Icon", "cupcake"}, {"Obj", Ref(path + "/CupObj")}},
                                                 {{"Bar_Type", "Donut"}, {"Icon", "donut"}, {"Obj", Ref(path + "/DonutObj")}}})},
                           {"Behavior", Linear01()},
                           {"BG_Icon", Ref(path + "/BG")},
                           {"Main_Icon", Ref(path + "/Main")},
                           {"Pop_Icon", Ref(path + "/PopUp/Icon")},
                           {"PopUp", Ref(path + "/PopUp")},
                           {"PopObj", Ref(path + "/PopUp/Holder")},
                           {"Percent", Ref(path + "/Percent")},
                           {"Next_Unlock", json::array({{{"Bar_Type", "CupCake"}, {"MinMax", {0, 0}}},
                                                        {{"Bar_Type", "CupCake"}, {"MinMax", {0, 0.5}}},
                                                        {{"Bar_Type", "CupCake"}, {"MinMax", {0.5, 1}}},
                                                        {{"Bar_Type", "Donut"}, {"MinMax", {0, 0.999}}},
                                                        {{"Bar_Type", "CupCake"}, {"MinMax", {0, 0.995}}},
                                                        {{"Bar_Type", "none"}, {"MinMax", {0, 1}}}})}}})},
            {"children",
             json::array({{{"name", "BG"}, {"components", json::array({Rect({0, 0}, {100, 100}), {{"type", "Image"}}})}},
                          {{"name", "Main"},
                           {"components", json::array({Rect({0, 0}, {100, 100}), {{"type", "Image"}, {"image_type", "Filled"}}})}},
                          TextObject("Percent", {0, -80}),
                          {{"name", "CupObj"}, {"active", false}, {"position", {7, 8, 9}}},
                          {{"name", "DonutObj"}, {"active", false}},
                          {{"name", "PopUp"},
                           {"components", json::array({Rect({0, 0}, {300, 300})})},
                           {"children", json::array({{{"name", "Icon"}, {"components", json::array({Rect({0, 0}, {100, 100}), {{"type", "Image"}}})}},
                                                     {{"name", "Holder"}, {"position", {1, 2, 3}}}})}}})}};
  }

  // Loads the scene, then a hub with a stand-in network whose rewarded video is ready.
  void LoadWithHub() {
    // Load comes first because the hub is created among the loaded scene's objects. The network is
    // ready and assigned before the first frame runs. Calling this again, as the tests that loop
    // over visible ids do, makes a new hub and overwrites both pointers.
    Load();
    engine::GameObject& hub_object = engine.CreateObject("AdsManager");
    hub_ = &hub_object.AddComponent<monetization::AdsManager>();
    network_ = &engine.CreateObject("Max", &hub_object.Xform()).AddComponent<monetization::test::FakeNetwork>();
    network_->rewarded_ready = true;
    hub_->Applovin = network_;
    Frames(1);
  }
  // Adding 0.5 rounds to the nearest frame. At 1/60 s a frame, 2.9 s is 174 frames, even if the
  // float division comes out just below that and would truncate to 173.
  void Seconds(float s) { Frames(static_cast<int>(s / core_test::kFrame + 0.5f)); }
  // A tap on a UI object through the event system, then one frame.
  void Click(const std::string& path) {
    engine::EventSystem* events = engine::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    // Checks only that the tap found an object: a button that is not interactable passes too,
    // which the double-claim test relies on. A failed ASSERT leaves Click but not the calling
    // test.
    ASSERT_NE(events->ClickPath(path), nullptr) << path;
    Frames(1);
  }
  // The network grants the reward of the video in progress (it arrives on the main thread).
  void GrantReward() {
    // Needs LoadWithHub first, as hub_ is null until then. The extra frame lets the queued reward
    // reach its listeners before the test looks at the balance.
    hub_->InvokeReward();
    Frames(1);
  }
  // Reads the stored balance, so it also holds after a reload; before the first payout it reads 0.
  int Coins() { return Prefs().GetInt("Coins"); }
  // These accessors look the component up on each call, so after a reload they give the new
  // scene's one. Do not keep a returned reference across a reload. A missing object or component
  // is not reported, just dereferenced.
  MultiReward& Fixed() { return *Object(kComplete).GetComponent<MultiReward>(); }
  MultiRewardOnVideo& Needle() { return *Object(kComplete).GetComponent<MultiRewardOnVideo>(); }
  FailScreen& Fail() { return *Object(kFail).GetComponent<FailScreen>(); }
  NextUnlock& Unlock() { return *Object(std::string(kComplete) + "/Unlock").GetComponent<NextUnlock>(); }
  engine::Button& Button(const std::string& path) { return *Object(path).GetComponent<engine::Button>(); }
  std::string TextOf(const std::string& path) { return Object(path).GetComponent<engine::Text>()->text; }
  // Completes level 1 from the menu: the complete screen shows TempTotalCash 100.
  void CompleteFirstLevel() {
    // The touch starts the level, which must be running before it can be completed. On return the
    // needle has barely left -1, so it still reads the outer x2 zone.
    Touch();
    Manager().LvlComplete();
    Frames(1);
  }

  // Neither pointer owns anything: both components belong to objects of the engine.
  monetization::AdsManager* hub_ = nullptr;
  monetization::test::FakeNetwork* network_ = nullptr;
};

}  // namespace game::results_test
