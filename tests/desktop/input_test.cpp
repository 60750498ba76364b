// The desktop's input mapping on a real engine: the mouse as the finger (bottom-left pixels for the
// engine, fractions from the top-left in the recording, which donut-sim accepts), presses taken by
// the debug GUI or an overlay instead of the game, the back key, focus and pause; and the overlay's
// toasts from the Android stand-in, their lifetimes, layout and the edge flash.
#include <gtest/gtest.h>

#include "platform/android.h"
#include "platform/desktop/input_map.h"
#include "platform/desktop/overlay.h"
#include "platform/desktop/recorder.h"
#include "platform/desktop/stand_in_overlays.h"
#include "platform/engine/debug_gui.h"
#include "platform/engine/engine.h"
#include "platform/sim/ad_network_sim.h"
#include "platform/sim/ad_sim_control.h"
#include "platform/sim/ad_sim_scheduler.h"
#include "platform/sim/android_sim.h"
#include "platform/sim/script.h"

namespace {

using desktop::WindowEvent;
using Kind = WindowEvent::Kind;

class InputMapTest : public ::testing::Test {
 protected:
  InputMapTest() {
    engine_.GetScreen().width = 540;
    engine_.GetScreen().height = 960;
  }
  void Send(Kind kind, glm::vec2 at = {0, 0}) { mapper_.Handle({kind, at}); }

  engine::Engine engine_;
  engine::DebugGui gui_;
  desktop::Overlay overlay_;
  desktop::ScriptRecorder recorder_;
  desktop::InputMapper mapper_{engine_, gui_, &overlay_, &recorder_};
};

TEST_F(InputMapTest, ADragIsTheFingerAndIsRecordedAsAScript) {
  engine_.Frame(0.25f);  // the recording's times are the engine's unscaled clock
  Send(Kind::MouseMove, {10, 10});  // no hover: the finger is not down
  Send(Kind::MouseDown, {135, 240});
  EXPECT_TRUE(mapper_.FingerDown());
  engine_.Frame(1.0f / 60);
  engine::Input& input = engine_.GetInput();
  EXPECT_TRUE(input.PointerPressedThisFrame());
  EXPECT_EQ(input.PointerPosition(), glm::vec2(135, 720));  // bottom-left origin
  Send(Kind::MouseMove, {270, 240});
  Send(Kind::MouseMove, {270, 240});  // no motion: nothing new
  Send(Kind::MouseMove, {600, -20});  // off the window: held at its edge
  Send(Kind::MouseUp, {600, -20});
  EXPECT_FALSE(mapper_.FingerDown());
  engine_.Frame(1.0f / 60);
  ASSERT_EQ(input.FrameEvents().size(), 3u);
  EXPECT_EQ(input.FrameEvents()[1].position, glm::vec2(540, 960));
  EXPECT_TRUE(input.PointerReleasedThisFrame());

  const nlohmann::json steps = recorder_.ToJson()["steps"];
  ASSERT_EQ(steps.size(), 4u) << steps.dump();
  EXPECT_EQ(steps[0]["pointer"], "down");
  EXPECT_DOUBLE_EQ(steps[0]["x"].get<double>(), 0.25);
  EXPECT_DOUBLE_EQ(steps[0]["y"].get<double>(), 0.25);
  EXPECT_DOUBLE_EQ(steps[0]["at"].get<double>(), 0.25);
  EXPECT_EQ(steps[1]["pointer"], "move");
  EXPECT_EQ(steps[2]["pointer"], "move");
  EXPECT_DOUBLE_EQ(steps[2]["x"].get<double>(), 1.0);
  EXPECT_DOUBLE_EQ(steps[2]["y"].get<double>(), 0.0);
  EXPECT_EQ(steps[3]["pointer"], "up");
  EXPECT_GT(steps[3]["at"].get<double>(), 0.25);

  // What the window recorded is a script donut-sim runs.
  std::string error;
  const auto script = sim::ParseScript(recorder_.ToJson().dump(), sim::ScriptActions(), &error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->steps.size(), 4u);
}

TEST_F(InputMapTest, TheBackKeyIsOnePressAndAKeyStep) {
  Send(Kind::BackKey);
  engine_.Frame(1.0f / 60);
  EXPECT_TRUE(engine_.GetInput().GetKeyDown(engine::Key::Escape));
  EXPECT_EQ(recorder_.ToJson()["steps"][0]["key"], "escape");
  engine_.Frame(1.0f / 60);
  EXPECT_FALSE(engine_.GetInput().GetKey(engine::Key::Escape));
}

TEST_F(InputMapTest, FocusAndMinimisingAreTheApplicationNotifications) {
  Send(Kind::MouseDown, {100, 100});
  Send(Kind::FocusLost);
  EXPECT_FALSE(engine_.Focused());
  EXPECT_FALSE(mapper_.FingerDown());  // a window without the mouse lets go of the finger
  Send(Kind::FocusGained);
  EXPECT_TRUE(engine_.Focused());
  Send(Kind::Minimized);
  EXPECT_TRUE(engine_.Paused());
  Send(Kind::Restored);
  EXPECT_FALSE(engine_.Paused());
  engine_.Frame(1.0f / 60);
  EXPECT_FALSE(engine_.GetInput().PointerHeld());
  const nlohmann::json steps = recorder_.ToJson()["steps"];
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[1]["pointer"], "up");
}

// Draws one debug button and counts its clicks.
class GuiButton : public engine::Component {
 public:
  int clicks = 0;
  void OnGui(engine::DebugGui& gui) override {
    if (gui.Button({20, 30, 100, 40}, "Skip")) ++clicks;
  }
};

TEST_F(InputMapTest, PressesOnDebugButtonsGoToTheGuiNotTheGame) {
  auto& button = engine_.CreateObject("Cheats").AddComponent<GuiButton>();
  engine_.Frame(1.0f / 60);  // started, so it draws
  gui_.RunPass(engine_);
  Send(Kind::MouseDown, {50, 50});
  Send(Kind::MouseMove, {60, 60});
  Send(Kind::MouseUp, {60, 60});
  engine_.Frame(1.0f / 60);
  gui_.RunPass(engine_);
  EXPECT_EQ(button.clicks, 1);
  EXPECT_TRUE(engine_.GetInput().FrameEvents().empty());
  const nlohmann::json steps = recorder_.ToJson()["steps"];
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0]["gui_click"], "Skip");
  // Beside the button the press is the game's.
  Send(Kind::MouseDown, {300, 300});
  EXPECT_TRUE(mapper_.FingerDown());
}

TEST_F(InputMapTest, AModalOverlayTakesEveryPressAndRunsItsButtons) {
  int accepted = 0;
  desktop::OverlayItem form;
  form.id = "consent";
  form.kind = desktop::OverlayKind::Panel;
  form.title = "Your data";
  form.buttons = {{"Accept", [&] { ++accepted; }}, {"Decline", nullptr}};
  overlay_.Push(form);
  const auto layout = overlay_.Layout(540, 960);
  ASSERT_EQ(layout.size(), 1u);
  ASSERT_EQ(layout[0].buttons.size(), 2u);
  const desktop::PixelRect accept = layout[0].buttons[0];
  EXPECT_LT(accept.x + accept.width, layout[0].buttons[1].x);  // side by side

  Send(Kind::MouseDown, {5, 5});  // outside the panel: still swallowed
  Send(Kind::MouseUp, {5, 5});
  Send(Kind::MouseDown, {accept.x + 2, accept.y + 2});
  Send(Kind::MouseUp, {accept.x + 2, accept.y + 2});
  EXPECT_EQ(accepted, 1);
  engine_.Frame(1.0f / 60);
  EXPECT_TRUE(engine_.GetInput().FrameEvents().empty());
  EXPECT_EQ(recorder_.StepCount(), 0u);
  overlay_.Remove("consent");
  EXPECT_FALSE(overlay_.HasModal());
  Send(Kind::MouseDown, {5, 5});
  EXPECT_TRUE(mapper_.FingerDown());
}

// Logs the application notices and counts the frames that ran.
class Notices : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  int updates = 0;
  void Update() override { ++updates; }
  void OnApplicationPause(bool paused) override { log->push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { log->push_back(focused ? "focus" : "unfocus"); }
};

// Minimising is the home button: focus false then pause true, no frame until the restore, which
// sends pause false then focus true (a window's own focus events in between change nothing).
// Losing focus alone is the notification shade: the focus notice only, and the game runs on.
TEST_F(InputMapTest, MinimisingIsTheHomeButtonAndLosingFocusIsTheShade) {
  std::vector<std::string> log;
  Notices& n = engine_.CreateObject("Notices").AddComponent<Notices>();
  n.log = &log;
  engine_.Frame(1.0f / 60);
  Send(Kind::FocusLost);
  engine_.Frame(1.0f / 60);
  EXPECT_EQ(n.updates, 2);
  Send(Kind::FocusGained);
  Send(Kind::FocusLost);
  Send(Kind::Minimized);
  Send(Kind::FocusGained);
  for (int i = 0; i < 30; ++i) engine_.Frame(1.0f / 60);
  EXPECT_EQ(n.updates, 2);
  Send(Kind::Restored);
  Send(Kind::FocusGained);
  engine_.Frame(1.0f / 60);
  EXPECT_EQ(n.updates, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"unfocus", "focus", "unfocus", "pause", "resume", "focus"}));
}

// While the game is paused (a full-screen ad has the screen) a press, a drag and the back key reach
// nothing of the game and are not recorded.
TEST_F(InputMapTest, WhileTheGameIsCoveredNoPressReachesIt) {
  engine_.Frame(1.0f / 60);
  engine_.SetFocus(false);
  engine_.SetPaused(true);
  Send(Kind::MouseDown, {100, 100});
  EXPECT_FALSE(mapper_.FingerDown());
  Send(Kind::MouseMove, {200, 100});
  Send(Kind::MouseUp, {200, 100});
  Send(Kind::BackKey);
  engine_.SetPaused(false);
  engine_.SetFocus(true);
  engine_.Frame(1.0f / 60);
  EXPECT_TRUE(engine_.GetInput().FrameEvents().empty());
  EXPECT_FALSE(engine_.GetInput().GetKeyDown(engine::Key::Escape));
  EXPECT_EQ(recorder_.StepCount(), 0u);
}

// The buttons of a full-screen ad's panel do what the ad_act step does, and are recorded as it.
TEST(Overlay, AnAdPanelsButtonsAreTheAdActStepAndAreRecorded) {
  sim::ResetAdSimulation();
  sim::AdNetworkSim& max = sim::AdNetworkSim::Max();
  const uint64_t ad = max.NewAd(sim::SimAdFormat::Interstitial, "inter");
  max.Show(ad, sim::SimAdFormat::Interstitial, "inter", {});
  sim::AdSimScheduler::Instance().Tick(0.5);  // opened
  std::vector<nlohmann::json> steps;
  desktop::Overlay overlay;
  desktop::AddStandInSources(overlay, [&](const nlohmann::json& step) { steps.push_back(step); });
  overlay.Update(1.0);
  const auto layout = overlay.Layout(540, 960);
  ASSERT_EQ(layout.size(), 1u);
  ASSERT_EQ(layout[0].buttons.size(), 3u);
  const desktop::PixelRect close = layout[0].buttons[0];
  EXPECT_TRUE(overlay.Press(close.x + 2, close.y + 2, 540, 960));
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0], nlohmann::json::parse(R"({"ad_act": {"max": "close_early"}})"));
  sim::AdSimScheduler::Instance().Tick(1.0);
  EXPECT_FALSE(sim::AdNetworkSim::FullScreenAdUp());
  EXPECT_EQ(max.Count("closed"), 1);
  EXPECT_EQ(max.Count("reward"), 0);
  sim::ResetAdSimulation();
}

TEST(Overlay, ToastsFromTheAndroidStandInLiveTheirDurationAndStack) {
  sim::ClearToasts();
  android::ShowToast("before the window", false);  // shown before the desktop started: not repeated
  desktop::Overlay overlay;
  desktop::AddStandInSources(overlay);
  overlay.Update(10.0);
  EXPECT_TRUE(overlay.Items().empty());

  android::ShowToast("Saved", false);
  android::ShowToast("No connection", true);
  overlay.Update(10.5);
  ASSERT_EQ(overlay.Items().size(), 2u);
  EXPECT_EQ(overlay.Items()[0].text, "Saved");
  EXPECT_NEAR(*overlay.Remaining(overlay.Items()[0].id), desktop::kShortToastSeconds, 1e-9);
  EXPECT_NEAR(*overlay.Remaining(overlay.Items()[1].id), desktop::kLongToastSeconds, 1e-9);
  const auto layout = overlay.Layout(540, 960);
  ASSERT_EQ(layout.size(), 2u);
  EXPECT_LT(layout[0].box.y + layout[0].box.height, layout[1].box.y);  // the older one above
  EXPECT_FALSE(overlay.Press(270, layout[1].box.y + 5, 540, 960));    // toasts let presses through

  overlay.Update(10.5 + desktop::kShortToastSeconds + 0.01);
  ASSERT_EQ(overlay.Items().size(), 1u);
  EXPECT_EQ(overlay.Items()[0].text, "No connection");
  overlay.Update(10.5 + desktop::kLongToastSeconds + 0.01);
  EXPECT_TRUE(overlay.Items().empty());
  sim::ClearToasts();
}

TEST(Overlay, PulsesFlashTheEdgesBriefly) {
  desktop::Overlay overlay;
  overlay.Update(1.0);
  EXPECT_EQ(overlay.EdgeFlash(), 0);
  overlay.Pulse(0.4);
  EXPECT_FLOAT_EQ(overlay.EdgeFlash(), 1);
  overlay.Update(1.2);
  EXPECT_NEAR(overlay.EdgeFlash(), 0.5f, 1e-5f);
  overlay.Update(1.41);
  EXPECT_EQ(overlay.EdgeFlash(), 0);
}

TEST(ScriptRecorder, StepsNeverGoBackInTimeAndSaveAsAScript) {
  desktop::ScriptRecorder r;
  r.AddPointer(2.0, desktop::ScriptRecorder::Pointer::Down, 0.1234567, 1.5);
  r.AddBackKey(1.5);  // a clock never runs back, but a step must not sort before the one before it
  const nlohmann::json steps = r.ToJson()["steps"];
  EXPECT_DOUBLE_EQ(steps[0]["x"].get<double>(), 0.123457);
  EXPECT_DOUBLE_EQ(steps[0]["y"].get<double>(), 1.0);
  EXPECT_DOUBLE_EQ(steps[1]["at"].get<double>(), 2.0);
  std::string error;
  EXPECT_FALSE(r.Save("/nonexistent-folder/x.json", &error));
  EXPECT_NE(error.find("/nonexistent-folder/x.json"), std::string::npos);
}

}  // namespace
