// The ad-block check on scene changes and its retry, against the network stand-in's ad-blocking DNS.
#include <gtest/gtest.h>

#include "monetization/connectivity/ad_blocker_detector.h"
#include "monetization/connectivity/startup_fixture.h"
#include "platform/engine/pointer.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_button.h"

namespace monetization::test {
namespace {

// Drives the ad-block detector with short simulated frames and watches its effects: the probe
// request, the pop-up, the paused game and audio, and the analytics events. Loading a scene starts
// the check, so the network state and the remote setting must be in place before the load. Later
// frames deliver the probe's answer. The retry tests start from a pop-up raised this way and then
// change the network under it.
constexpr float kDt = 0.1f;

class AdBlockerTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    MakeHub();
    eng_.Frame(kDt);
  }
  // Changes a copy and writes it back, so the other remote settings keep their values.
  void SetAdBlockPanel(bool on) {
    AdsRemoteSettings s = AdsManager::RemoteSettings();
    s.ShowAdBlockerPanel = on;
    AdsManager::SetRemoteSettings(s);
  }
  // Loads the scene with the detector and lets the probe's answer arrive.
  AdBlockerDetector& EnterGameScene() {
    // Scene 1 is the one whose content holds a detector; scene 0 is empty.
    LoadScene(1);
    eng_.Frame(kDt);
    eng_.Frame(kDt);
    // Dereferenced without a check, so the scene must contain a detector. The reference ends with
    // the next scene load.
    return *eng_.FindObjectOfType<AdBlockerDetector>();
  }
  // Counts exact matches of the whole JSON payload, including upper and lower case.
  static int Adblocker(std::string_view what) {
    return Reported("Extras", std::string(R"({"Adblocker":")") + std::string(what) + "\"}");
  }
};

TEST_F(AdBlockerTest, SceneChangeCheckShowsThePopupOnlyForABlockedProbeWhileOnline) {
  // A server error counts as blocked just like the DNS block, while a timeout decides nothing.
  // Starting the time scale at 0.5 separates three outcomes: 0 for paused by the pop-up, 1 for
  // resumed after a good probe, 0.5 for untouched.
  const struct {
    const char* name;
    bool online;
    bool ad_block_dns;
    sim::ProbeAnswer probe;
    bool remote_panel;
    size_t requests;
    bool popup;
    int detected;
    float time_scale;  // starting from 0.5
  } cases[] = {
      {"blocked while online", true, true, sim::ProbeAnswer::Ok, true, 1, true, 1, 0.0f},
      {"server error while online", true, false, sim::ProbeAnswer::ServerError, true, 1, true, 1, 0.0f},
      {"probe succeeds", true, false, sim::ProbeAnswer::Ok, true, 1, false, 0, 1.0f},
      {"blocked while offline: no check", false, true, sim::ProbeAnswer::Ok, true, 0, false, 0, 0.5f},
      {"remote setting off", true, true, sim::ProbeAnswer::Ok, false, 0, false, 0, 0.5f},
      {"probe times out: left as it is", true, false, sim::ProbeAnswer::Timeout, true, 1, false, 0, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Comes before the setters below, which would otherwise be undone by it.
    sim::ResetNetworkSim();
    sim::EventLog::Instance().ClearMemory();
    SetOnline(c.online);
    sim::SetAdBlockingDns(c.ad_block_dns);
    sim::SetProbeAnswer(c.probe);
    SetAdBlockPanel(c.remote_panel);
    eng_.GetTime().time_scale = 0.5f;
    AdBlockerDetector& detector = EnterGameScene();
    // Extra frames that would expose a repeated request or a second report from the same check.
    for (int i = 0; i < 5; ++i) eng_.Frame(kDt);
    EXPECT_EQ(sim::HttpRequests().size(), c.requests);
    if (c.requests) { EXPECT_EQ(sim::HttpRequests()[0], AdBlockerDetector::kProbeAddress); }
    EXPECT_EQ(detector.PopUp->ActiveSelf(), c.popup);
    EXPECT_EQ(Adblocker("Detected"), c.detected) << "reported once per check";
    EXPECT_EQ(eng_.GetTime().time_scale, c.time_scale);
    EXPECT_EQ(engine::AudioListener::Paused(), c.popup);
    LoadScene(0);
    // The pause flag is static and survives the scene load, so a popped-up case would otherwise
    // leave the next one paused.
    engine::AudioListener::SetPause(false);
  }
}

TEST_F(AdBlockerTest, LevelNumberDecidesWhetherSceneChangesCheck) {
  // Pins the boundary: 5 is still too low for a check and 6 is enough.
  const struct {
    int testlvlnum;
    size_t requests;
  } cases[] = {{5, 0}, {6, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.testlvlnum);
    sim::ResetNetworkSim();
    SetAdBlockPanel(true);
    engine::GameObject& holder = eng_.CreateObject("Detector");
    // Kept inactive until the number is set, so the component is not enabled with its default.
    holder.SetActive(false);
    holder.AddComponent<AdBlockerDetector>().testlvlnum = c.testlvlnum;
    holder.SetActive(true);
    // Without this, loading scene 0 would remove the detector before it could check.
    eng_.DontDestroyOnLoad(holder);
    LoadScene(0);  // the scene without a detector of its own
    eng_.Frame(kDt);
    EXPECT_EQ(sim::HttpRequests().size(), c.requests);
    eng_.Destroy(holder);
    // Lets the destruction take effect, so that the next case has a single detector.
    eng_.Frame(kDt);
  }
}

TEST_F(AdBlockerTest, RetryFailsWhileBlockedAndSucceedsOnceTheDnsLetsItThrough) {
  SetAdBlockPanel(true);
  sim::SetAdBlockingDns(true);
  AdBlockerDetector& detector = EnterGameScene();
  ASSERT_TRUE(detector.PopUp->ActiveSelf());
  engine::GameObject& retry = detector.RetryBtn->Owner();

  SetAdBlockPanel(false);  // the retry does not consult the remote setting
  ASSERT_TRUE(engine::ClickObject(retry));
  EXPECT_FALSE(detector.RetryBtn->interactable) << "no second retry while one runs";
  // The pop-up holds the time scale at 0, so the retry has to finish without scaled time passing.
  eng_.Frame(kDt);
  EXPECT_TRUE(detector.RetryBtn->interactable);
  EXPECT_TRUE(detector.PopUp->ActiveSelf());
  EXPECT_EQ(Adblocker("Retry_attempt"), 1);
  EXPECT_EQ(Adblocker("Fail"), 1);
  ASSERT_EQ(sim::ShownToasts().size(), 1u);
  EXPECT_EQ(sim::ShownToasts()[0].text, "Not Connected!");

  sim::SetAdBlockingDns(false);
  ASSERT_TRUE(engine::ClickObject(retry));
  eng_.Frame(kDt);
  EXPECT_FALSE(detector.PopUp->ActiveSelf());
  EXPECT_EQ(eng_.GetTime().time_scale, 1.0f);
  EXPECT_EQ(Adblocker("success"), 1);
  // Still 1: retries report their own outcomes and do not count as new detections.
  EXPECT_EQ(Adblocker("Detected"), 1);
}

TEST_F(AdBlockerTest, RetryThatTimesOutGivesTheButtonBack) {
  SetAdBlockPanel(true);
  sim::SetAdBlockingDns(true);
  AdBlockerDetector& detector = EnterGameScene();
  // The DNS block was needed to raise the pop-up; it is lifted so that the retry meets the timeout
  // instead.
  sim::SetAdBlockingDns(false);
  sim::SetProbeAnswer(sim::ProbeAnswer::Timeout);
  detector.Retry();
  eng_.Frame(kDt);
  EXPECT_TRUE(detector.RetryBtn->interactable);
  EXPECT_TRUE(detector.PopUp->ActiveSelf());
  // A timeout is reported as neither outcome, though the user still gets a toast.
  EXPECT_EQ(Adblocker("Fail") + Adblocker("success"), 0);
  EXPECT_EQ(sim::ShownToasts().size(), 1u);
}

}  // namespace
}  // namespace monetization::test
