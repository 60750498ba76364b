// Every screen of the game at the phone and window sizes we ship for, read as a player sees it: no
// two visible buttons overlap, none is cut off, every text fits its rect and its button, and texts
// on solid backgrounds are at 4.5:1 or more (those over the 3D view are outlined). Screens are
// reached as a player reaches them, by tapping buttons through the event system.
#include <gtest/gtest.h>

#include <functional>

#include "desktop_test_support.h"
#include "platform/desktop/layout_check.h"
#include "platform/desktop/overlay.h"
#include "platform/desktop/stand_in_overlays.h"
#include "platform/desktop/ui_view.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui_button.h"
#include "platform/engine/ui_rect.h"
#include "game/core/game_manager.h"
#include "platform/sim/network_sim.h"
#include "platform/sim/session.h"
#include "support/run_sim.h"
#include "support/temp_dir.h"

namespace {

struct Size {
  int width, height;
};
// Phone, large phone, tablet; a landscape window is letterboxed to a 9:16 column of its height.
constexpr Size kSizes[] = {{540, 960}, {1080, 1920}, {768, 1024}, {304, 540}};

class Game {
 public:
  Game(const std::filesystem::path& data, Size size, bool accepted = true) {
    if (accepted) EXPECT_TRUE(testing_support::AcceptedInstall(data));
    desktop_test::RegisterGameOnce();
    sim::SessionOptions options;
    options.data_dir = data;
    options.content_dir = std::filesystem::path(DONUT_SOURCE_DIR) / "content";
    std::string error;
    session_ = sim::Session::Open(options, {}, &error);
    EXPECT_TRUE(session_) << error;
    if (!session_) return;
    Engine().GetScreen().width = size.width;
    Engine().GetScreen().height = size.height;
    desktop::AddStandInSources(overlay_);
    EXPECT_TRUE(session_->Start(&error)) << error;
    Seconds(accepted ? testing_support::kSplashSeconds + 1 : 1.5);
  }
  bool Ok() const { return session_ != nullptr; }
  engine::Engine& Engine() { return session_->GetEngine(); }
  void Seconds(double s) {
    std::string error;
    for (int i = 0; i < static_cast<int>(s * 60); ++i) {
      ASSERT_TRUE(session_->Frame(1.0f / 60, &error)) << error;
      overlay_.Update(clock_ += 1.0 / 60);
    }
  }
  std::vector<std::string> Buttons() {
    std::vector<std::string> out;
    for (engine::Button* b : Engine().FindObjectsOfType<engine::Button>())
      if (b->IsActiveAndEnabled()) out.push_back(b->Owner().Path());
    return out;
  }
  desktop::Overlay& Overlays() { return overlay_; }
  // A tap on the object as a finger would give it: whatever covers it takes it.
  void Tap(const std::string& path) {
    engine::GameObject* obj = Engine().Find(path);
    ASSERT_TRUE(obj) << path << " is shown; shown buttons: " << testing::PrintToString(Buttons());
    engine::EventSystem* events = engine::EventSystem::Current();
    ASSERT_TRUE(events);
    EXPECT_TRUE(events->Click(*obj)) << path << " takes the tap";
    Seconds(1.2);
  }
  void TapScreen() {
    const glm::vec2 centre(Engine().GetScreen().width * 0.5f, Engine().GetScreen().height * 0.45f);
    Engine().GetInput().QueuePointer({engine::PointerEvent::Kind::Down, centre, 0});
    Seconds(0.1);
    Engine().GetInput().QueuePointer({engine::PointerEvent::Kind::Up, centre, 0});
    Seconds(1);
  }
  std::vector<desktop::UiItem> Items() { return ui_.Collect(Engine()); }

 private:
  std::unique_ptr<sim::Session> session_;
  desktop::Overlay overlay_;
  desktop::UiCollector ui_;
  double clock_ = 0;
};

struct Screen {
  const char* name;
  bool accepted;   // the privacy policy was accepted at an earlier launch
  bool returning;  // a launch after one that played
  std::function<void(Game&)> reach;
};

void Complete(Game& g) {
  g.TapScreen();
  game::GameManager::Instance()->LvlComplete();
  g.Seconds(1.5);
}

const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = {
      {"menu", true, false, [](Game&) {}},
      {"policy", false, false, [](Game&) {}},
      {"play", true, false, [](Game& g) { g.TapScreen(); }},
      {"shop", true, false, [](Game& g) { g.Tap("Canvas/MainMenu/ShopMenu/ShopButton"); }},
      {"settings", true, false, [](Game& g) { g.Tap("Canvas/MainMenu/Settings/Open"); }},
      {"daily", true, false, [](Game& g) { g.Tap("Canvas/MainMenu/Rewards/Buttons/Daily"); }},
      {"box", true, false, [](Game& g) { g.Tap("Canvas/MainMenu/Rewards/Buttons/GiftBox"); }},
      {"chests", true, false, [](Game& g) { g.Tap("Canvas/MainMenu/Rewards/Buttons/Chests"); }},
      {"returning menu", true, true, [](Game&) {}},
      {"returning play", true, true, [](Game& g) { g.TapScreen(); }},
      {"result", true, false, Complete},
      {"fail", true, false, [](Game& g) {
         g.TapScreen();
         game::GameManager::Instance()->LvlFail("Hurdle");
         g.Seconds(1.5);
       }},
      {"no internet", true, false, [](Game& g) {
         sim::SetOnline(g.Engine(), false);
         g.Seconds(4);
       }},
      {"app-open ad", true, false, [](Game& g) { g.Seconds(3); }},
  };
  return screens;
}

TEST(Layout, EveryScreenAtEverySizeHasNoOverlapsCutOffsOverflowsOrFaintText) {
  auto measure = desktop::TextMeasure::Create();
  for (const Screen& screen : Screens())
    for (const Size size : kSizes) {
      testing_support::TempDir dir;
      if (screen.returning) {
        Game first(dir.Path() / "data", size);
        ASSERT_TRUE(first.Ok());
        first.TapScreen();
        first.Seconds(2);
      }
      Game g(dir.Path() / "data", size, screen.accepted);
      ASSERT_TRUE(g.Ok());
      screen.reach(g);
      const std::vector<std::string> problems = desktop::CheckLayout(g.Engine(), g.Items(), g.Overlays(), *measure);
      EXPECT_TRUE(problems.empty()) << screen.name << " at " << size.width << " x " << size.height << ":\n  "
                                    << testing::PrintToString(problems);
    }
}

}  // namespace
