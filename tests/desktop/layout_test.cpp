// Every screen of the game at the phone and window sizes we ship for, read as a player sees it: no
// two visible buttons overlap, none is cut off, every text fits its rect and its button, and texts
// on solid backgrounds are at 4.5:1 or more (those over the 3D view are outlined). Screens are
// reached as a player reaches them, by tapping buttons through the event system.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "monetization/connectivity/internet_panel_manager.h"
#include "platform/sim/ad_network_sim.h"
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
    if (accepted) {
      EXPECT_TRUE(testing_support::AcceptedInstall(data));
    }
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
  // A full-screen ad of the network's stand-in on screen, as the adapters show one, with the
  // panel the window gives it.
  void ShowAd(sim::AdNetworkSim& network, sim::SimAdFormat format) {
    const std::string unit = "ca-app-pub-0000000000000000/1000000004";
    network.Show(network.NewAd(format, unit), format, unit, {});
    Seconds(0.5);
    bool panel = false;
    for (const desktop::OverlayLayout& l : overlay_.Layout(Engine().GetScreen().width, Engine().GetScreen().height))
      panel = panel || (l.item->kind == desktop::OverlayKind::Panel && l.buttons.size() == 3);
    EXPECT_TRUE(panel) << "the ad's panel with its three choices is up";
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
  bool returning;  // a launch after one that completed level 1
  std::function<void(Game&)> reach;
  const char* shows = "";  // a button the screen shows, proof it was reached ("": none)
};

void Complete(Game& g) {
  g.TapScreen();
  game::GameManager::Instance()->LvlComplete();
  g.Seconds(1.5);
}

const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = {
      {"menu", true, false, [](Game&) {}, "Canvas/MainMenu/Rewards/Buttons/Daily"},
      {"policy", false, false, [](Game&) {}, "PolicyPanel/Box/Accept"},
      {"play", true, false, [](Game& g) { g.TapScreen(); }},
      {"shop", true, false, [](Game& g) { g.Tap("Canvas/MainMenu/ShopMenu/ShopButton"); }, "Canvas/MainMenu/ShopMenu/Shop/Close"},
      {"settings", true, false, [](Game& g) { g.Tap("Canvas/MainMenu/Settings/Open"); }, "Canvas/MainMenu/Settings/Panel/Box/Close"},
      {"daily", true, false, [](Game& g) { g.Tap("Canvas/MainMenu/Rewards/Buttons/Daily"); }, "Canvas/MainMenu/Rewards/Daily/Claim"},
      {"box", true, false, [](Game& g) { g.Tap("Canvas/MainMenu/Rewards/Buttons/GiftBox"); }, "Canvas/MainMenu/Rewards/GiftBox/Close"},
      {"chests", true, false, [](Game& g) { g.Tap("Canvas/MainMenu/Rewards/Buttons/Chests"); }, "Canvas/MainMenu/Rewards/Chests/Chest0"},
      {"rating on return", true, true, [](Game&) {}, "Rating/Popup/Box/Close"},
      {"returning menu", true, true, [](Game& g) { g.Tap("Rating/Popup/Box/Close"); }, "Canvas/RandomGift"},
      {"returning play", true, true, [](Game& g) {
         g.Tap("Rating/Popup/Box/Close");
         g.TapScreen();
       }},
      {"gift", true, true, [](Game& g) {
         g.Tap("Rating/Popup/Box/Close");
         g.Tap("Canvas/RandomGift");
       },
       "Canvas/MainMenu/Rewards/GiftPopup/Close"},
      {"customer ending", true, false, [](Game& g) {
         // Level 1 run hands-off reaches the customers, who wait for the player's reaction pick.
         g.TapScreen();
         for (int i = 0; i < 60 && !g.Engine().Find("Canvas/EndingAnim/Timer"); ++i) g.Seconds(1);
       },
       "Canvas/EndingAnim/Good/Dance"},
      {"cake upgrade", true, false, [](Game& g) {
         // What the finish shows when a bad donut reached it.
         g.TapScreen();
         game::GameManager::Instance()->cakeUpgradeScreen->SetActive(true);
         g.Seconds(0.5);
       },
       "Canvas/CakeUpgrade/Cross"},
      {"result", true, false, Complete, "Canvas/LevelComplete/Plain"},
      {"result with the fixed multiplier", true, false, [](Game& g) {
         g.Engine().GetPrefs().SetInt("VisibleLevelId", 4);  // the fifth level is the one being completed
         Complete(g);
       },
       "Canvas/LevelComplete/FixedVideo"},
      {"fail", true, false, [](Game& g) {
         g.TapScreen();
         game::GameManager::Instance()->LvlFail("Hurdle");
         g.Seconds(1.5);
       },
       "Canvas/LevelFail/Retry"},
      {"no internet", true, false, [](Game& g) {
         // What the connectivity watch does when the device goes offline.
         sim::SetOnline(g.Engine(), false);
         monetization::InternetPanelManager* panel = monetization::InternetPanelManager::OfHub();
         ASSERT_TRUE(panel);
         panel->Hide(false);
         g.Seconds(1);
         ASSERT_TRUE(panel->Panel) << "the no-internet pop-up is up";
       },
       "InternetPanel/Box/Retry"},
      {"rating", true, false, [](Game& g) {
         Complete(g);
         g.Tap("Canvas/LevelComplete/Plain");
         g.Seconds(5);
         const std::vector<std::string> shown = g.Buttons();
         EXPECT_NE(std::find(shown.begin(), shown.end(), "Rating/Popup/Box/Close"), shown.end())
             << "the rating prompt follows the first level";
       }},
      {"AdMob interstitial", true, false, [](Game& g) { g.ShowAd(sim::AdNetworkSim::Admob(), sim::SimAdFormat::Interstitial); }},
      {"AdMob rewarded video", true, false, [](Game& g) { g.ShowAd(sim::AdNetworkSim::Admob(), sim::SimAdFormat::Rewarded); }},
      {"AdMob app-open ad", true, false, [](Game& g) { g.ShowAd(sim::AdNetworkSim::Admob(), sim::SimAdFormat::AppOpen); }},
      {"MAX interstitial", true, false, [](Game& g) { g.ShowAd(sim::AdNetworkSim::Max(), sim::SimAdFormat::Interstitial); }},
      {"MAX rewarded video", true, false, [](Game& g) { g.ShowAd(sim::AdNetworkSim::Max(), sim::SimAdFormat::Rewarded); }},
  };
  return screens;
}

TEST(Layout, EveryScreenAtEverySizeHasNoOverlapsCutOffsOverflowsOrFaintText) {
  auto measure = desktop::TextMeasure::Create();
  for (const Screen& screen : Screens())
    for (const Size size : kSizes) {
      testing_support::TempDir dir;
      if (screen.returning) {  // level 1 played and its reward taken
        Game first(dir.Path() / "data", size);
        ASSERT_TRUE(first.Ok());
        Complete(first);
        first.Tap("Canvas/LevelComplete/Plain");
        first.Seconds(5);
      }
      Game g(dir.Path() / "data", size, screen.accepted);
      ASSERT_TRUE(g.Ok());
      screen.reach(g);
      if (*screen.shows) {
        const std::vector<std::string> shown = g.Buttons();
        EXPECT_NE(std::find(shown.begin(), shown.end(), screen.shows), shown.end())
            << screen.name << ": " << screen.shows << " is shown; shown: " << testing::PrintToString(shown);
      }
      const std::vector<std::string> problems = desktop::CheckLayout(g.Engine(), g.Items(), g.Overlays(), *measure);
      EXPECT_TRUE(problems.empty()) << screen.name << " at " << size.width << " x " << size.height << ":\n  "
                                    << testing::PrintToString(problems);
    }
}

}  // namespace
