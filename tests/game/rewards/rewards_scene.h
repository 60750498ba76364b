// A small game scene for the reward tests, written into a scratch content folder and loaded by the
// real content loader into a real engine: the core test scene (a GameManager with one level) plus a
// canvas holding the calendar with seven cards, the random gift and its pop-up, the gift-box
// countdown and box, the chest room with nine chests, and the two welcome-back panels (the first
// opened by its DayControler's finish). The stored settings outlive the engine, so Restart() is the
// app's next launch; the device clock is set through the engine and moved by the tests.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/rewards/chest_box_controller.h"
#include "game/rewards/daily_reward.h"
#include "game/rewards/day_controler.h"
#include "game/rewards/gift_open_obj.h"
#include "game/rewards/random_gift.h"
#include "game/rewards/timer_control1.h"
#include "game/rewards/welcome_back.h"
#include "monetization/hub/ads_manager.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/prefs.h"
#include "platform/engine/ui.h"
#include "platform/engine/wall_clock.h"
#include "platform/sim/event_log.h"
#include "support/scene_lookup.h"
#include "tests/game/core/core_scene.h"
#include "tests/monetization/hub/hub_test_support.h"

namespace game::rewards_test {

using nlohmann::json;
using core_test::Ref;
// Each engine step has this fixed length, so waits are counted in frames and a test takes the same
// course on any machine.
constexpr float kFrame = 1.0f / 60.0f;
// Index 0 is day 1. Calendar() writes these amounts into the scene and the tests expect the same
// ones, so a change here moves both together.
constexpr int kCardAmounts[7] = {100, 200, 300, 400, 500, 750, 1000};

// The builders for canvas parts put this first in their component lists. Calendar() reaches into a
// card's list by position, so the order there matters.
inline json Rect(glm::vec2 pos = {0, 0}, glm::vec2 size = {100, 100}) {
  return {{"type", "RectTransform"}, {"anchored_position", {pos.x, pos.y}}, {"size_delta", {size.x, size.y}}};
}
// For objects that matter through being shown or hidden, such as a lock or a shine, and need no
// component besides their place on the canvas.
inline json Plain(const std::string& name, bool active = true) {
  return {{"name", name}, {"active", active}, {"components", json::array({Rect()})}};
}
inline json TextObject(const std::string& name, const std::string& text = "", bool active = true) {
  return {{"name", name}, {"active", active}, {"components", json::array({Rect(), {{"type", "Text"}, {"text", text}}})}};
}
inline json ImageObject(const std::string& name, bool active = true) {
  return {{"name", name}, {"active", active}, {"components", json::array({Rect(), {{"type", "Image"}}})}};
}
// Builds one entry of an event list: the method to call on a component of the object at the target
// path. With "GameObject" as the component the call goes to the object itself, which is how the
// welcome timer shows its panel.
inline json Call(const std::string& target, const std::string& component, const std::string& method,
                 json arg = nullptr) {
  json c = {{"target", Ref(target)}, {"component", component}, {"method", method}};
  // A null argument is left out, so the entry stands for a method without parameters. Zero is not
  // null, so ChestClick for chest 0 still gets its index.
  if (!arg.is_null()) c["arg"] = arg;
  return c;
}
// `on_click` is an array of Call() entries, even for a single call. The position matters when
// several buttons share a panel, as each is 200 by 100 and they should not overlap.
inline json ButtonObject(const std::string& name, glm::vec2 pos, json on_click, bool active = true) {
  return {{"name", name},
          {"active", active},
          {"components", json::array({Rect(pos, {200, 100}), {{"type", "Image"}}, {{"type", "Button"}, {"on_click", on_click}}})}};
}
// The Button has no `on_click` of its own. A tap leads to the ShowRewardedAd beside it, and the
// calls in `on_rewarded` run when the network grants the reward, so a test needs Click, a wait for
// the ad countdown, and then GrantReward.
inline json VideoButton(const std::string& name, glm::vec2 pos, json on_rewarded, bool active = true) {
  return {{"name", name},
          {"active", active},
          {"components", json::array({Rect(pos, {200, 100}), {{"type", "Image"}}, {{"type", "Button"}},
                                      {{"type", "ShowRewardedAd"}, {"PanelName", "Rewards"}, {"Location", name},
                                       {"OnRewarded", on_rewarded}}})}};
}

// The constructor only builds the scene as JSON; no engine exists before the first Launch, so Get,
// Show, Click and the like must come after it. The stored settings exist from the start, and a
// test can fill them beforehand to begin from a given state. Calling Launch again plays the app's
// next start on the same settings.
class RewardsSceneTest : public ::testing::Test {
 protected:
  // These paths serve both as references inside the scene's JSON and as lookups in the tests, so
  // each must match the object names that the builders below write.
  static constexpr const char* kCalendar = "Canvas/Daily";
  static constexpr const char* kGift = "Canvas/GiftButton";
  static constexpr const char* kPopup = "Canvas/GiftPopup";
  static constexpr const char* kTimer = "Canvas/BoxTimer";
  static constexpr const char* kBox = "Canvas/GiftBox";
  static constexpr const char* kChests = "Canvas/Chests";
  static constexpr const char* kWelcome = "Canvas/Welcome";
  static constexpr const char* kWellcome = "Canvas/Wellcome";

  RewardsSceneTest() {
    core_test::TestRegistry();
    // The event log is shared by the whole process, so entries of an earlier test would otherwise
    // turn up in this one.
    sim::EventLog::Instance().ClearMemory();
    // This flag is static and outlives each engine, so it is put back here and again in the
    // destructor.
    TimerControl1::GiftTimeComplete = false;
    scene = core_test::GameScene(1);
    // Click goes through EventSystem::Current(), which needs such an object in the scene.
    scene["objects"].push_back({{"name", "EventSystem"}, {"components", json::array({{{"type", "EventSystem"}}})}});
    // References are paths and may point ahead: the gift button names texts inside the pop-up that
    // follows it in this list.
    json canvas = {{"name", "Canvas"},
                   {"components", json::array({{{"type", "RectTransform"}}, {{"type", "Canvas"}}})},
                   {"children", json::array({Calendar(), GiftButton(), GiftPopup(), BoxTimer(), GiftBox(), ChestRoom(),
                                             Welcome(), Wellcome()})}};
    scene["objects"].push_back(canvas);
    // The timer sits outside the canvas and is active from the start, so it runs while its panel
    // is hidden. A launch more than eight hours after the stored start therefore opens the welcome
    // panel without any tap, and a test about another panel may have to store a fresh start first.
    scene["objects"].push_back(
        {{"name", "WelcomeTimer"},
         {"components", json::array({{{"type", "DayControler"}, {"PrefsName", "WelcomeGiftStart"}, {"TotalTimeInHours", 8},
                                      {"OnTimerFinish", json::array({Call(kWelcome, "GameObject", "SetActive", true)})}}})}});
  }
  // The engine goes first, while the settings and the loader it points to still exist. Then the
  // process-wide state is put back, including a clock moment that a test may have pinned, so the
  // next test starts from a clean slate.
  ~RewardsSceneTest() override {
    engine_.reset();
    monetization::MethodInvoker::Clear();
    SetDeviceClockForTesting(std::nullopt);
    TimerControl1::GiftTimeComplete = false;
  }

  // ---- Scene parts -------------------------------------------------------------------------------

  static json Calendar() {
    // `days` is the calendar's data and `cards` the objects that show it. Both are filled in the
    // same pass, so entry i of one belongs to entry i of the other.
    json days = json::array();
    json cards = json::array();
    for (int i = 0; i < 7; ++i) {
      days.push_back({{"day", i + 1}, {"icon", "cash" + std::to_string(i)}, {"amount", kCardAmounts[i]}});
      const std::string name = "Day" + std::to_string(i + 1);
      const std::string path = std::string(kCalendar) + "/" + name;
      cards.push_back({{"name", name},
                       {"components", json::array({Rect(), {{"type", "Image"}}, {{"type", "Button"}},
                                                   {{"type", "RewardDay"},
                                                    {"day_txt", Ref(path + "/DayText")},
                                                    {"Icon", Ref(path + "/Icon")},
                                                    {"amount_txt", Ref(path + "/Amount")},
                                                    {"button", Ref(path)},
                                                    {"reward", Ref(path + "/Reward")},
                                                    {"CollectedImage", Ref(path + "/Collected")},
                                                    {"Lock", Ref(path + "/Lock")}}})},
                       {"children", json::array({TextObject("DayText"), ImageObject("Icon"), TextObject("Amount"),
                                                 Plain("Reward"), Plain("Collected", false), Plain("Lock")})}});
    }
    // Fix the component refs: "button" names the card's Button.
    for (json& c : cards) c["components"][3]["button"]["component"] = "Button";
    // Index 3 is the RewardDay in each card's components, after the RectTransform, Image and
    // Button. A component added before it would shift these writes onto the wrong entry.
    for (json& c : cards) {
      c["components"][3]["day_txt"]["component"] = "Text";
      c["components"][3]["amount_txt"]["component"] = "Text";
      c["components"][3]["Icon"]["component"] = "Image";
    }
    // The claim button joins the list after the loops above because it has just three components.
    // Index 3 on it would make the JSON library extend the array instead of finding a RewardDay.
    cards.push_back(ButtonObject("Claim", {0, -600}, json::array({Call(kCalendar, "DailyReward", "ClaimRewardNormal")})));
    // The panel starts hidden, so a test shows it first. With the set-up delay of 0.5 s the card
    // texts are still empty at 0.3 s, and 0.6 s is enough to have them filled.
    return {{"name", "Daily"},
            {"active", false},
            {"components", json::array({Rect(), {{"type", "DailyReward"}, {"Days", days}, {"SetupDelay", 0.5}}})},
            {"children", cards}};
  }
  // This object is active from the start, so the countdown runs whether or not the pop-up is open.
  // It writes the same time to its own text and to the pop-up's, while the ready text and the
  // shine start hidden.
  static json GiftButton() {
    const std::string p = kGift;
    return {{"name", "GiftButton"},
            {"components",
             json::array({Rect({-300, 600}), {{"type", "Image"}}, {{"type", "Button"}},
                          {{"type", "Animator"}},
                          {{"type", "RandomGift"},
                           {"Timertxt", {{"ref", p + "/Timer"}, {"component", "Text"}}},
                           {"PopupTimerTxt", {{"ref", std::string(kPopup) + "/Timer"}, {"component", "Text"}}},
                           {"ReadyTxt", {{"ref", p + "/Ready"}, {"component", "Text"}}},
                           {"shine", Ref(p + "/Shine")}}})},
            {"children", json::array({TextObject("Timer"), TextObject("Ready", "Ready", false), Plain("Shine", false)})}};
  }
  // The pop-up and its reward start hidden. Close calls the pop-up's own Reset, but the video
  // button calls ReadyNow on the gift button's RandomGift, since the countdown lives there and not
  // here. The amount range gives rewards from 100 to 490 in tens.
  static json GiftPopup() {
    const std::string p = kPopup;
    return {{"name", "GiftPopup"},
            {"active", false},
            {"components", json::array({Rect(), {{"type", "Animator"}},
                                        {{"type", "RandomGiftPopup"},
                                         {"reward", Ref(p + "/Reward")},
                                         {"gift", Ref(p + "/Gift")},
                                         {"confetti", Ref(p + "/Confetti")},
                                         {"closeButton", Ref(p + "/Close")},
                                         {"CollectBeforeTimeButton", Ref(p + "/Before")},
                                         {"amount", {{"ref", p + "/Reward/Amount"}, {"component", "Text"}}},
                                         {"timertxt", {{"ref", p + "/Timer"}, {"component", "Text"}}},
                                         {"minAmount", 100},
                                         {"maxAmount", 500},
                                         {"MultipleOf", 10}}})},
            {"children",
             json::array({{{"name", "Reward"},
                           {"active", false},
                           {"components", json::array({Rect()})},
                           {"children", json::array({TextObject("Amount")})}},
                          Plain("Gift"), Plain("Confetti", false), TextObject("Timer"),
                          ButtonObject("Close", {300, 600}, json::array({Call(p, "RandomGiftPopup", "Reset")})),
                          VideoButton("Before", {0, -300}, json::array({Call(kGift, "RandomGift", "ReadyNow")}))})}};
  }
  // The countdown is kept apart from the box so that it runs while the box is hidden. It fills two
  // texts, its own and the one inside the box.
  static json BoxTimer() {
    return {{"name", "BoxTimer"},
            {"components", json::array({Rect(), {{"type", "Text"}},
                                        {{"type", "TimerControl1"},
                                         {"TimerText", json::array({{{"ref", kTimer}, {"component", "Text"}},
                                                                    {{"ref", std::string(kBox) + "/Timer"}, {"component", "Text"}}})}}})}};
  }
  // The box offers three ways on: Collect calls CollectClick directly, while Double and OpenNow
  // are videos that call Claim2X and ClaimBefore on their grant. Both button groups are active in
  // the JSON; once the box is shown, GiftOpenObj settles which of them stay visible. The animator
  // lists its states by name so that a test can ask whether "GifOpen" is playing.
  static json GiftBox() {
    const std::string p = kBox;
    return {{"name", "GiftBox"},
            {"active", false},
            {"components", json::array({Rect(), {{"type", "GiftOpenObj"},
                                                 {"GifOpen", {{"ref", p + "/Box"}, {"component", "AudioSource"}}},
                                                 {"GiftBox", {{"ref", p + "/Box"}, {"component", "Animator"}}},
                                                 {"Gift_Give", Ref(p + "/Give")},
                                                 {"AfterTime_Items", Ref(p + "/After")},
                                                 {"BeforeTime_Items", Ref(p + "/Before")},
                                                 {"TimerTxt", Ref(p + "/Timer")},
                                                 {"_TimerControl1", {{"ref", kTimer}, {"component", "TimerControl1"}}}}})},
            {"children",
             json::array({{{"name", "Box"},
                           {"components", json::array({{{"type", "Animator"}, {"states", {"Idle", "GifOpen"}}},
                                                       {{"type", "AudioSource"}, {"play_on_awake", false}}})}},
                          Plain("Give"), TextObject("Timer"),
                          {{"name", "After"},
                           {"components", json::array({Rect()})},
                           {"children", json::array({ButtonObject("Collect", {-200, -500}, json::array({Call(p, "GiftOpenObj", "CollectClick")})),
                                                     VideoButton("Double", {200, -500}, json::array({Call(p, "GiftOpenObj", "Claim2X")}))})}},
                          {{"name", "Before"},
                           {"components", json::array({Rect()})},
                           {"children", json::array({VideoButton("OpenNow", {0, -500}, json::array({Call(p, "GiftOpenObj", "ClaimBefore")}))})}}})}};
  }
  // Chest i has the same index in three places: its object name, its entry in `m_Chests` and the
  // argument of its ChestClick. They have to stay in step, or a tap would open a different chest
  // from the one touched.
  static json ChestRoom() {
    const std::string p = kChests;
    json chests = json::array();
    json children = json::array();
    for (int i = 0; i < 9; ++i) {
      const std::string name = "Chest" + std::to_string(i);
      const std::string cp = p + "/" + name;
      chests.push_back({{"close", {{"ref", cp + "/Closed"}, {"component", "Image"}}},
                        {"open", {{"ref", cp + "/Open"}, {"component", "Image"}}},
                        {"amountText", {{"ref", cp + "/Open/Amount"}, {"component", "Text"}}},
                        {"button", {{"ref", cp}, {"component", "Button"}}}});
      // Lays the chests out three by three, with i % 3 as the column and i / 3 as the row. Chest 5
      // is in column 2 of row 1, so x = -300 + 600 = 300 and y = 300 - 300 = 0.
      json chest = ButtonObject(name, {-300.0f + 300.0f * static_cast<float>(i % 3), 300.0f - 300.0f * static_cast<float>(i / 3)},
                                json::array({Call(p, "ChestBoxController", "ChestClick", i)}));
      // The open picture starts hidden and carries the amount text as its child, so the amount
      // cannot be seen before the chest is open.
      json open = ImageObject("Open", false);
      open["children"] = json::array({TextObject("Amount")});
      chest["children"] = json::array({ImageObject("Closed"), open});
      children.push_back(chest);
    }
    children.push_back({{"name", "Keys"},
                        {"components", json::array({Rect()})},
                        {"children", json::array({Plain("K0"), Plain("K1"), Plain("K2")})}});
    children.push_back(TextObject("Total", "", false));
    // This button, the two after it and the total start hidden; the controller holds references to
    // all four, so it can bring them out.
    children.push_back(VideoButton("MoreKeys", {-200, -700}, json::array({Call(p, "ChestBoxController", "Claim_RewardSuccess")}), false));
    children.push_back(ButtonObject("NoThanks", {200, -700}, json::array({Call(p, "ChestBoxController", "CloseClick")}), false));
    children.push_back(ButtonObject("Close", {400, 800}, json::array({Call(p, "ChestBoxController", "CloseClick")}), false));
    return {{"name", "Chests"},
            {"active", false},
            {"components", json::array({Rect(), {{"type", "ChestBoxController"},
                                                 {"m_Chests", chests},
                                                 {"AllKeys", json::array({Ref(p + "/Keys/K0"), Ref(p + "/Keys/K1"), Ref(p + "/Keys/K2")})},
                                                 {"minAmount", 50},
                                                 {"maxAmount", 150},
                                                 {"TotalCashtext", {{"ref", p + "/Total"}, {"component", "Text"}}},
                                                 {"ClaimBtn", Ref(p + "/MoreKeys")},
                                                 {"NoThanksBtn", Ref(p + "/NoThanks")},
                                                 {"closeBtn", Ref(p + "/Close")}}})},
            {"children", children}};
  }
  // The WelcomeTimer's finish shows this panel, and the panel refers back to that same
  // DayControler. Both buttons share one parent, the object that `AllBtns` names, so they can be
  // shown or hidden in one step.
  static json Welcome() {
    const std::string p = kWelcome;
    return {{"name", "Welcome"},
            {"active", false},
            {"components", json::array({Rect(), {{"type", "WelcomeBack"},
                                                 {"GiftBox", {{"ref", p + "/Box"}, {"component", "Animator"}}},
                                                 {"Gift_Give", Ref(p + "/Give")},
                                                 {"CoinGen", Ref(p + "/Coins")},
                                                 {"GemTxt", {{"ref", p + "/Gems"}, {"component", "Text"}}},
                                                 {"_DayControler", {{"ref", "WelcomeTimer"}, {"component", "DayControler"}}},
                                                 {"AllBtns", Ref(p + "/Buttons")}}})},
            {"children",
             json::array({{{"name", "Box"}, {"components", json::array({{{"type", "Animator"}}})}}, Plain("Give"),
                          Plain("Coins", false), TextObject("Gems"),
                          {{"name", "Buttons"},
                           {"components", json::array({Rect()})},
                           {"children", json::array({ButtonObject("Collect", {-200, -500}, json::array({Call(p, "WelcomeBack", "CollectClick")})),
                                                     VideoButton("Double", {200, -500}, json::array({Call(p, "WelcomeBack", "Claim2X")}))})}}})}};
  }
  // Nothing in this scene opens this panel, so a test has to show it itself. Of the amounts 200
  // and 201, both come to 200 when cut to a multiple of 50, so the gift is the same in each run.
  static json Wellcome() {
    const std::string p = kWellcome;
    // The needle's position factor is its phase itself: x = phase x Distance.
    const json linear = json::array({json::array({-1, -1, 1, 1}), json::array({1, 1, 1, 1})});
    return {{"name", "Wellcome"},
            {"active", false},
            {"components", json::array({Rect(), {{"type", "WellcomeBack"},
                                                 {"confettiParticles", Ref(p + "/Confetti")},
                                                 {"RewardAmount", {{"ref", p + "/Amount"}, {"component", "Text"}}},
                                                 {"Giftanim", {{"ref", p + "/Gift"}, {"component", "Animator"}}},
                                                 {"Behavior", linear},
                                                 {"Indicator", Ref(p + "/Needle")},
                                                 {"collect", {{"ref", p + "/Collect"}, {"component", "Button"}}},
                                                 {"collectMulti", {{"ref", p + "/Multi"}, {"component", "Button"}}},
                                                 {"multiplyText", {{"ref", p + "/Multiply"}, {"component", "Text"}}},
                                                 {"speed", 1},
                                                 {"Distance", 140},
                                                 {"minAmount", 200},
                                                 {"MaxAmount", 201},
                                                 {"mulipleOf", 50}}})},
            {"children",
             json::array({Plain("Confetti", false), TextObject("Amount", "", false),
                          {{"name", "Gift"}, {"components", json::array({{{"type", "Animator"}}})}}, Plain("Needle"),
                          TextObject("Multiply"),
                          ButtonObject("Collect", {-200, -500}, json::array({Call(p, "WellcomeBack", "CollectReward")})),
                          VideoButton("Multi", {200, -500}, json::array({Call(p, "WellcomeBack", "CollectReward2x")}))})}};
  }

  // ---- Running -----------------------------------------------------------------------------------

  // Writes the content (first time) and starts the app: a new engine on the same stored settings,
  // the device clock at `now`, a hub whose stand-in network has a rewarded video ready.
  // `fraction` puts the clock that far into its second.
  void Launch(const engine::LocalDateTime& now, double fraction = 0) {
    // The content is written once per test. Changes to `scene` count if they are made before the
    // first Launch; later launches load the same files again.
    if (!written_) {
      dir_.Write("build.json", R"({"scenes": ["scenes/game.json"]})");
      dir_.Write("scenes/game.json", scene.dump(1));
      dir_.Write("templates/levels/L0.json", R"({"object": {"name": "Track L0"}})");
      for (const char* m : {"road", "road_edge", "sky"})
        dir_.Write(std::string("materials/") + m + ".json", R"({"shader": "Standard"})");
      loader_.emplace(dir_.Path(), core_test::TestRegistry());
      std::string error;
      ASSERT_TRUE(loader_->Open(&error)) << error;
      written_ = true;
    }
    // The old engine is gone before the new one is made, so the two do not live side by side while
    // GameManager::Instance() and EventSystem::Current() can name just one.
    engine_.reset();
    // Calls still waiting from the last run must not reach objects that went with its engine.
    monetization::MethodInvoker::Clear();
    engine_ = std::make_unique<engine::Engine>();
    // Settings, clock and content are in place before the scene loads, so components that read a
    // stored countdown or the date as they start find the right values.
    engine_->SetPrefs(prefs_.get());
    // A new engine's unscaled time starts at 0. Saying that `now` was reached at -fraction puts
    // the clock that much ahead: with 0.25 it already reads a quarter of a second past `now` at
    // time 0.
    engine_->GetDevice().clock.Set(now, -fraction);
    engine_->SetContentSource(&*loader_);
    std::string error;
    // Scene 0 is the single entry of the build.json written above.
    ASSERT_TRUE(engine_->LoadSceneNow(0, &error)) << error;
    engine::GameObject& hub_object = engine_->CreateObject("AdsManager");
    hub_ = &hub_object.AddComponent<monetization::AdsManager>();
    network_ = &engine_->CreateObject("Max", &hub_object.Xform()).AddComponent<monetization::test::FakeNetwork>();
    // Set anew on each launch. A test that wants no video available turns it off after Launch.
    network_->rewarded_ready = true;
    hub_->Applovin = network_;
    // The hub has its network by now, so the first frame runs with everything connected. Each test
    // thus starts one frame into the run, which counts when a wait is cut close.
    Frames(1);
  }
  engine::Engine& E() { return *engine_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(kFrame);
  }
  // Rounds to the nearest whole frame. 1.02 s is 61.2 frames and runs 61, and anything under half
  // a frame runs none.
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
  // Moves the device clock (the engine's unscaled time goes on from where it is).
  void SetClock(const engine::LocalDateTime& t) { engine_->GetDevice().clock.Set(t, engine_->GetTime().unscaled_time); }
  // Reads the engine's clock directly, so a moment pinned with SetDeviceClockForTesting does not
  // show here.
  engine::LocalDateTime Now() { return engine_->GetDevice().clock.Now(engine_->GetTime().unscaled_time); }

  // Objects under a hidden parent are found as well, which lets a test look into a closed panel.
  engine::GameObject& Object(const std::string& path) { return testing_support::FindObject(*engine_, path); }
  // True when the object and all its parents are active. For the object's own flag, use
  // Object(path).ActiveSelf().
  bool Shown(const std::string& path) { return Object(path).ActiveInHierarchy(); }
  // Sets the object's own flag, so a child of a hidden panel stays out of sight until the panel is
  // shown too.
  void Show(const std::string& path, bool on = true) { Object(path).SetActive(on); }
  template <class T>
  T& Get(const std::string& path) {
    // The reference belongs to the current engine and must not be kept across a Launch.
    return testing_support::FindComponent<T>(*engine_, path);
  }
  std::string TextOf(const std::string& path) { return Get<engine::Text>(path).text; }
  // A tap on a UI object through the event system, then one frame; false when nothing took it.
  bool Click(const std::string& path) {
    engine::EventSystem* events = engine::EventSystem::Current();
    EXPECT_NE(events, nullptr);
    // An absent event system is reported by the check above and then counts as a tap nobody took,
    // so the test goes on to its own expectations.
    const bool took = events && events->ClickPath(path) != nullptr;
    Frames(1);
    return took;
  }
  // The network grants the reward of the video in progress (it arrives on the main thread).
  void GrantReward() {
    // The frame that follows lets the reward arrive before the caller checks its effects.
    hub_->InvokeReward();
    Frames(1);
  }
  engine::Prefs& Prefs() { return *prefs_; }
  // The JSON texts of the AppMetrica GameData events, in order.
  static std::vector<std::string> GameDataEvents() {
    // The log is cleared in the constructor and not in Launch, so the list spans all the launches
    // of a test.
    std::vector<std::string> out;
    for (const sim::LoggedEvent& e : sim::EventLog::Instance().Find("AppMetrica", "event", "GameData"))
      out.push_back(e.Text("json"));
    return out;
  }
  // Reads the stored amount and not a figure on screen, so it also shows what the next launch will
  // find. An unwritten key counts as 0.
  int Coins() { return prefs_->GetInt("Coins", 0); }

  json scene;
  testing_support::TempDir dir_;
  std::optional<engine::ContentLoader> loader_;
  // Kept in memory and owned by the test, so it outlasts each engine and plays the part of the
  // phone's storage between launches. To start from a fresh install, reset `engine_` first and
  // then replace this.
  std::unique_ptr<engine::Prefs> prefs_ = engine::Prefs::InMemory();
  // Declared after the loader and the settings because members are destroyed in reverse order, and
  // the engine holds pointers to both.
  std::unique_ptr<engine::Engine> engine_;
  // This and `network_` point to components that the current engine owns. Launch sets them again,
  // and they must not be used between an engine's reset and the next Launch.
  monetization::AdsManager* hub_ = nullptr;
  monetization::test::FakeNetwork* network_ = nullptr;
  bool written_ = false;
};

// The usual first day of the tests. At 9:30 the seconds a test runs stay far from midnight, eight
// hours later is still the same date, and eight days later is 1 January 2027, so the week's test
// also crosses a month and a year.
inline constexpr engine::LocalDateTime kChristmasEve{2026, 12, 24, 9, 30, 0};

}  // namespace game::rewards_test
