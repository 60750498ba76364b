// The connectivity poller and the no-internet pop-up, driven through the hub's late update with the
// network stand-in switching the device's reachability.
#include <gtest/gtest.h>

#include <vector>

#include "monetization/connectivity/no_internet_panel.h"
#include "monetization/connectivity/startup_fixture.h"
#include "monetization/core/ad_constants.h"
#include "platform/engine/pointer.h"
#include "platform/engine/transform.h"

namespace monetization::test {
namespace {

// Runs the connectivity poller and the no-internet pop-up on simulated time, switching the
// device's reachability at chosen moments. The poller tells the hub about changes, and depending
// on its visibility mode the panel manager follows those reports, checks on scene loads, or waits
// for the hub's requests. Time is measured unscaled throughout, because the pop-up sets the time
// scale to 0. Poller state is shared between hubs, so loops that build several hubs destroy each
// one and let a frame pass before the next.
constexpr float kDt = 0.1f;

class InternetPanelTest : public StartupTest {
 protected:
  // Frames of kDt, with the device going offline or online at the given unscaled times.
  struct Change {
    double at;
    bool online;
  };
  // Both the end and the change times are absolute engine times, not durations: RunWith(3.2) after
  // RunWith(2.9) runs only about 0.3 seconds. The changes must be sorted by time, since the index
  // only moves forward.
  void RunWith(double seconds, const std::vector<Change>& changes) {
    size_t next = 0;
    // The tolerance absorbs the rounding of many added 0.1 steps, which could otherwise cost or
    // add a frame.
    while (eng_.GetTime().unscaled_time < seconds - 1e-6) {
      // Applied before the frame, so that frame already sees the new state; the loop handles
      // several changes falling due together.
      while (next < changes.size() && changes[next].at <= eng_.GetTime().unscaled_time + 1e-6)
        SetOnline(changes[next++].online);
      eng_.Frame(kDt);
    }
  }
  // Counts root objects only, so the hub's own child named InternetPanel is not mistaken for a
  // pop-up.
  size_t Popups() const { return Objects("InternetPanel"); }
};

TEST_F(InternetPanelTest, PollerReportsEachChangeSeenAtATwoSecondPoll) {
  // Polls fall at about 3, 5, 7, 9 and 11 seconds. A loss from 3.3 to 4.5 lies between two of them
  // and goes unseen, while a loss at 3.5 is seen at 5. Being online at the first poll is no
  // change, so nothing is reported for it.
  const struct {
    const char* name;
    std::vector<Change> changes;
    std::vector<bool> reports;
  } cases[] = {
      {"steady online", {}, {}},
      {"offline from the start", {{0, false}}, {false}},
      {"lost and back within one poll", {{3.3, false}, {4.5, true}}, {}},
      {"lost, then back", {{4, false}, {9, true}}, {false, true}},
      {"flapping every poll", {{3.5, false}, {5.6, true}, {7.7, false}}, {false, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetHubInternetChecker();
    // An earlier case may have ended offline.
    SetOnline(true);
    std::vector<bool> reports;
    MakeHub();
    hub_->SetInternetCallback([&reports](bool connected) { reports.push_back(connected); });
    const double start = eng_.GetTime().unscaled_time;
    std::vector<Change> shifted;
    // The clock keeps running across cases, so the times in the table are moved to this case's
    // start.
    for (const Change& ch : c.changes) shifted.push_back({start + ch.at, ch.online});
    RunWith(start + 12, shifted);
    EXPECT_EQ(reports, c.reports);
    // The hub's callback refers to the local vector, so the hub must go before the vector does.
    eng_.Destroy(hub_->Owner());
    eng_.Frame(kDt);
  }
}

TEST_F(InternetPanelTest, FirstPollComesAfterAboutThreeSeconds) {
  MakeHub();
  int reports = 0;
  hub_->SetInternetCallback([&reports](bool) { ++reports; });
  SetOnline(false);
  // Together with the run to 3.2, this places the first poll between the two times.
  RunWith(2.9, {});
  EXPECT_EQ(reports, 0);
  RunWith(3.2, {});
  EXPECT_EQ(reports, 1);
}

TEST_F(InternetPanelTest, UpdateLoopRaisesThePopupOfflineAndRemovesItOnline) {
  InternetPanelManager& manager = MakeHubWithPanel(PopupStatus::OnUpdateLoop);
  // A visible banner is needed to show that the pop-up hides it and that it returns afterwards.
  hub_->ShowBanner();
  SetOnline(false);  // offline at start
  hub_->Initialize();
  RunWith(3.2, {});
  ASSERT_EQ(Popups(), 1u);
  ASSERT_TRUE(manager.Panel);
  EXPECT_EQ(eng_.GetTime().time_scale, 0.0f);
  EXPECT_TRUE(engine::AudioListener::Paused());
  EXPECT_FALSE(hub_->BannerStatus());
  EXPECT_EQ(Reported("Monetization", R"({"InternetPopup":"Show"})"), 1);

  // Back online at 5 seconds, with enough time left for the next poll to notice.
  RunWith(10, {{5, true}});
  EXPECT_EQ(Popups(), 0u);
  EXPECT_FALSE(manager.Panel);
  EXPECT_EQ(eng_.GetTime().time_scale, 1.0f);
  EXPECT_FALSE(engine::AudioListener::Paused());
  EXPECT_TRUE(hub_->BannerStatus());
  EXPECT_EQ(Reported("Monetization", R"({"InternetPopup":"Hide"})"), 1);

  // Going offline mid-game raises it again.
  RunWith(16, {{12, false}});
  EXPECT_EQ(Popups(), 1u);
  // The count is cumulative: one from the start and one from this second loss.
  EXPECT_EQ(Reported("Monetization", R"({"InternetPopup":"Show"})"), 2);
}

TEST_F(InternetPanelTest, SceneChangeVisibilityChecksAtEachLoadAndThePopupSurvivesLoads) {
  InternetPanelManager& manager = MakeHubWithPanel(PopupStatus::OnSceneChange);
  hub_->Initialize();
  SetOnline(false);
  // Long enough for the polls at about 3 and 5 seconds, both of which would see the device
  // offline.
  RunWith(6, {});
  EXPECT_EQ(Popups(), 0u) << "not following the poller";
  LoadScene(1);
  eng_.Frame(kDt);
  EXPECT_EQ(Popups(), 1u);
  LoadScene(0);
  eng_.Frame(kDt);
  EXPECT_EQ(Popups(), 1u) << "one pop-up, kept across the load";
  SetOnline(true);
  LoadScene(1);
  eng_.Frame(kDt);
  EXPECT_EQ(Popups(), 0u);
  EXPECT_FALSE(manager.Panel);
}

TEST_F(InternetPanelTest, NothingIsShownWhenAdsAreRemovedOrTheRemoteSettingIsOff) {
  const struct {
    const char* name;
    bool ads_removed;
    bool remote_popup;
  } cases[] = {{"ads removed", true, true}, {"remote setting off", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The removed-ads flag is stored, so the first case would otherwise still apply to the second.
    Store().DeleteAll();
    if (c.ads_removed) Store().SetInt(AdConstants::kRemoveAdsKey, 1);
    InternetPanelManager& manager = MakeHubWithPanel(PopupStatus::OnUpdateLoop);
    AdsRemoteSettings settings = AdsManager::RemoteSettings();
    settings.ShowInternetPopup = c.remote_popup;
    AdsManager::SetRemoteSettings(settings);
    SetOnline(false);
    hub_->Initialize();
    const double start = eng_.GetTime().unscaled_time;
    RunWith(start + 4, {});
    // Despite its name, Hide(false) is the call that raises the pop-up, as the retry test relies
    // on. Here even this direct request must be refused.
    manager.Hide(false);
    eng_.Frame(kDt);
    EXPECT_EQ(Popups(), 0u);
    eng_.Destroy(hub_->Owner());
    eng_.Frame(kDt);
    SetOnline(true);
  }
}

TEST_F(InternetPanelTest, RemovedAdsKeepThePollerUnconnected) {
  Store().SetInt(AdConstants::kRemoveAdsKey, 1);
  MakeHubWithPanel(PopupStatus::OnUpdateLoop);
  hub_->Initialize();
  // False means that no listener is attached, so the poller has nobody to inform.
  EXPECT_FALSE(HubInternetChecker().statusChanged);
}

TEST_F(InternetPanelTest, OnDemandFollowsOnlyTheHubsRequests) {
  MakeHubWithPanel(PopupStatus::OnDemand);
  hub_->Initialize();
  EXPECT_FALSE(HubInternetChecker().statusChanged);
  SetOnline(false);
  RunWith(4, {});
  EXPECT_EQ(Popups(), 0u);
  // True asks for the pop-up here, the opposite sense of the manager's Hide.
  hub_->ShowInternetPanel(true);
  hub_->ShowInternetPanel(true);
  eng_.Frame(kDt);
  EXPECT_EQ(Popups(), 1u) << "a second request adds no second pop-up";
  hub_->ShowInternetPanel(false);
  eng_.Frame(kDt);
  EXPECT_EQ(Popups(), 0u);
}

TEST_F(InternetPanelTest, RetryButtonRemovesThePopupOnlineAndOtherwiseTellsTheUser) {
  // Offline, the English device gets a toast and the German one the Wi-Fi picker. If the picker
  // can't open, the toast takes its place, and the failed attempt is not counted as an opening.
  const struct {
    const char* name;
    bool online_at_retry;
    const char* language;
    bool picker_fails;
    size_t popups_after;
    size_t toasts;
    int picker_opens;
  } cases[] = {
      {"back online", true, "English", false, 0, 0, 0},
      {"offline, English", false, "English", false, 1, 1, 0},
      {"offline, German", false, "German", false, 1, 0, 1},
      {"offline, German, picker refused", false, "German", true, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Toasts and picker openings add up, so each case starts them from zero.
    sim::ClearToasts();
    sim::ClearWifiPicker();
    sim::SetWifiPickerFails(c.picker_fails);
    eng_.GetDevice().system_language = c.language;
    InternetPanelManager& manager = MakeHubWithPanel(PopupStatus::OnDemand);
    SetOnline(false);
    manager.Hide(false);
    eng_.Frame(kDt);
    ASSERT_TRUE(manager.Panel);
    // Changed after the pop-up is up, so only the button press can act on the new state.
    SetOnline(c.online_at_retry);
    // The pop-up's own button, as a tap would press it.
    engine::GameObject* retry = manager.Panel->Xform().Find("Box/Retry") ? &manager.Panel->Xform().Find("Box/Retry")->Owner() : nullptr;
    ASSERT_NE(retry, nullptr);
    ASSERT_TRUE(engine::ClickObject(*retry));
    eng_.Frame(kDt);
    EXPECT_EQ(Popups(), c.popups_after);
    EXPECT_EQ(sim::ShownToasts().size(), c.toasts);
    if (c.toasts) { EXPECT_EQ(sim::ShownToasts()[0].text, "No Internet Connection!"); }
    EXPECT_EQ(sim::WifiPickerOpenCount(), c.picker_opens);
    // The pop-up is a root object, not a child of the hub, so destroying the hub would leave it
    // behind for the next case.
    manager.Hide(true);
    eng_.Destroy(hub_->Owner());
    eng_.Frame(kDt);
  }
}

}  // namespace
}  // namespace monetization::test
