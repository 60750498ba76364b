// Features as the shipped game scene offers them: the level-complete buttons say what each pays,
// every fifth level offers the fixed multiplier instead of the needle,
// the calendar's cards show which day a claim pays now, the game screen's restart control, the
// low-end shader swap on a weak phone, the hammer's flash and crack at each blow, and the privacy
// options reopened from the settings panel where consent is required.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/core/game_manager.h"
#include "game/performance/optmize_on_low_end.h"
#include "game/core/game_data.h"
#include "game/results/multi_reward.h"
#include "game/results/multi_reward_on_video.h"
#include "platform/engine/wall_clock.h"
#include "support/run_sim.h"
#include "tests/game/ui/ui_scene.h"

namespace game::ui_test {
namespace {

class ShippedFeaturesTest : public UiSceneTest {
 protected:
  std::string TextOf(const std::string& path) { return Get<engine::Text>(path).text; }
  // Takes the parents into account: an object that is active itself but lies under a hidden panel
  // counts as not shown.
  bool Shown(const std::string& path) { return Object(path).ActiveInHierarchy(); }
};

TEST_F(ShippedFeaturesTest, TheLevelCompleteButtonsSayWhatEachPays) {
  LoadShippedGameScene();
  GameManager::Instance()->LvlComplete();  // level 1 pays 100
  const std::string screen = "Canvas/LevelComplete";
  auto& needle = Get<MultiRewardOnVideo>(screen);
  for (int frame = 0; frame < 90; ++frame) {
    Frames(1);
    SCOPED_TRACE(frame);
    // `multiply` is read after the frame has run, so the labels must already follow the needle's
    // value of that same frame. With a multiplier of 3 both have to say +300, while the plain
    // label stays at +100; a label one frame late fails wherever the multiplier changes.
    const std::string offer = std::to_string(100 * needle.multiply);
    EXPECT_EQ(TextOf(screen + "/Amount"), "+" + offer);
    EXPECT_EQ(TextOf(screen + "/Video/Label"), "Watch video: claim +" + offer);
    EXPECT_EQ(TextOf(screen + "/Plain/Label"), "No thanks, claim +100");
  }
  Click(screen + "/Plain");
  Frames(1);
  EXPECT_EQ(Prefs().GetInt("Coins", 0), 100) << "the plain button pays what it says";
}

TEST_F(ShippedFeaturesTest, EveryFifthLevelOffersTheFixedMultiplierInsteadOfTheNeedle) {
  const std::string screen = "Canvas/LevelComplete";
  struct Case {
    int completed;  // the visible level number completed
    bool fixed;
  };
  // 4 and 6 lie on both sides of the first fixed level, and 10 shows that the rule repeats and is
  // not tied to level 5.
  for (const Case c : {Case{1, false}, Case{4, false}, Case{5, true}, Case{6, false}, Case{10, true}}) {
    SCOPED_TRACE(c.completed);
    LoadShippedGameScene();
    // The stored id is one below the visible number, so completing level 5 means storing 4. It has
    // to be set before LvlComplete, which opens the screen for that level.
    GameData::SetVisibleLevelId(c.completed - 1);
    GameManager::Instance()->LvlComplete();
    Frames(1);
    for (const char* needle : {"/Needle", "/Multiple", "/Amount", "/Video"}) EXPECT_EQ(Shown(screen + needle), !c.fixed) << needle;
    for (const char* fixed : {"/FixedMultiple", "/FixedVideo"}) EXPECT_EQ(Shown(screen + fixed), c.fixed) << fixed;
    EXPECT_TRUE(Shown(screen + "/Plain"));
  }
}

TEST_F(ShippedFeaturesTest, TheFixedMultipliersVideoPaysFiveTimesOnceAndTheLaterPlainClaimNothing) {
  LoadShippedGameScene();
  // A rewarded video is ready and an interstitial is not, so the button's request can reach the ad
  // network.
  AddHub(false, true);
  GameData::SetVisibleLevelId(4);
  GameManager::Instance()->LvlComplete();
  Frames(1);
  const std::string screen = "Canvas/LevelComplete";
  const int32_t base = GameManager::Instance()->TempTotalCash;
  // With a base of zero, five times the base would equal the base and the payout checks below
  // would prove nothing.
  ASSERT_GT(base, 0);
  EXPECT_EQ(TextOf(screen + "/FixedVideo/Label"), "Watch video: claim +" + std::to_string(5 * base));
  EXPECT_EQ(TextOf(screen + "/Plain/Label"), "No thanks, claim +" + std::to_string(base));

  Click(screen + "/FixedVideo");
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 1);
  EXPECT_EQ(Prefs().GetInt("Coins", 0), 0) << "asking for the video pays nothing";
  // The reward is raised by hand, which keeps asking for the video and earning its reward apart:
  // coins may come only from the second.
  hub_->InvokeReward();
  Frames(1);
  EXPECT_EQ(Prefs().GetInt("Coins", 0), 5 * base);
  EXPECT_FALSE(Get<engine::Button>(screen + "/Plain").interactable);
  // Called directly because the button is already off. The refusal therefore has to come from the
  // payout code itself and not only from the button's state.
  Get<MultiReward>(screen).NormalReward();  // a tap that reached the plain claim anyway
  Frames(1);
  EXPECT_EQ(Prefs().GetInt("Coins", 0), 5 * base) << "one payout per showing";
}

// Both offers share the plain button: a plain claim must switch off the video of whichever offer is
// up, and a late reward of either video then pays nothing.
TEST_F(ShippedFeaturesTest, APlainClaimEndsTheShowingWhicheverOfferIsUp) {
  const std::string screen = "Canvas/LevelComplete";
  // Level 1 brings up the needle offer and level 5 the fixed one.
  for (const int completed : {1, 5}) {
    SCOPED_TRACE(completed);
    LoadShippedGameScene();
    // Coins stay stored across scene loads, so without this reset the second round would start
    // with the first one's payout.
    Prefs().SetInt("Coins", 0);
    GameData::SetVisibleLevelId(completed - 1);
    GameManager::Instance()->LvlComplete();
    Frames(1);
    const int32_t base = GameManager::Instance()->TempTotalCash;
    Click(screen + "/Plain");
    Frames(1);
    ASSERT_EQ(Prefs().GetInt("Coins", 0), base);
    for (const char* video : {"/Video", "/FixedVideo"})
      EXPECT_FALSE(Get<engine::Button>(screen + video).interactable) << video;
    // Both rewards are called whichever offer is up, past their disabled buttons, as a video that
    // ends late would do. The coins must stay at the single plain payout.
    Get<MultiRewardOnVideo>(screen).Rewarded();  // rewards of videos started before the claim
    Get<MultiReward>(screen).Rewarded();
    Frames(1);
    EXPECT_EQ(Prefs().GetInt("Coins", 0), base);
  }
}

TEST_F(ShippedFeaturesTest, TheCalendarsCardsShowWhichDayAClaimPaysNow) {
  // Two days claimed, the last one yesterday.
  Prefs().SetInt("Day1_collected", 1);
  Prefs().SetInt("Day2_collected", 1);
  Prefs().SetInt("CollectedRewards", 2);
  Prefs().SetInt("CollectionDay", 23);
  Prefs().SetInt("CollectionMonth", 12);
  Prefs().SetInt("CollectionYear", 2026);
  // One day after the stored collection date, so the third day can be claimed. The clock is set
  // before the load so that the calendar sees this date from the start.
  engine.GetDevice().clock.Set({2026, 12, 24, 9, 30, 0}, 0);
  LoadShippedGameScene();
  const std::string panel = "Canvas/MainMenu/Rewards/Daily";
  Click("Canvas/MainMenu/Rewards/Buttons/Daily");
  Seconds(0.5f);
  ASSERT_TRUE(Shown(panel));
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const std::string card = panel + "/Day" + std::to_string(i + 1);
    // Collected marks the days already claimed and Lock covers each card that cannot be claimed
    // now. Cards 1 and 2 show both, card 3 neither, and cards 4 to 7 only the lock. After the
    // claim below, card 3 joins the first two.
    EXPECT_EQ(Shown(card + "/Collected"), i < 2);
    EXPECT_EQ(Shown(card + "/Lock"), i != 2) << "only the third card is today's";
  }
  Click(panel + "/Claim");
  Frames(1);
  EXPECT_EQ(Prefs().GetInt("Coins", 0), 200) << "the shipped third day";
  EXPECT_TRUE(Shown(panel + "/Day3/Collected"));
  EXPECT_TRUE(Shown(panel + "/Day3/Lock"));
}

TEST_F(ShippedFeaturesTest, TheGameScreensRestartControlShowsItsInterstitialReportsAndReloads) {
  LoadShippedGameScene();
  AddHub(/*interstitial_ready=*/true, /*rewarded_ready=*/false);
  ASSERT_FALSE(Shown("Canvas/GamePlay/Restart")) << "only on the game screen";
  GameManager::Instance()->startGame();
  Frames(1);
  ASSERT_TRUE(Shown("Canvas/GamePlay/Restart"));
  Click("Canvas/GamePlay/Restart");
  // Checked with no frame after the click: the countdown and the event belong to the click itself,
  // before the scene is loaded again.
  ASSERT_NE(monetization::AdTimer::Instance(), nullptr);
  EXPECT_TRUE(monetization::AdTimer::Instance()->CountingDown()) << "the restart's interstitial";
  ASSERT_FALSE(Events("GameData").empty());
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_1":"InGame_Restart"})");
  Frames(2);
  EXPECT_TRUE(Shown("Canvas/MainMenu")) << "the scene was loaded again";
  EXPECT_FALSE(Shown("Canvas/GamePlay"));
  // The interstitial comes out of the countdown begun before the reload, so one showing here means
  // that the countdown outlived the old scene.
  Seconds(1);
  EXPECT_EQ(network_->Count("ShowInterstitial"), 1);
  EXPECT_EQ(monetization::AnalyticsManager::PlacementName(), "InGame_Restart");
}

TEST_F(ShippedFeaturesTest, AWeakPhoneGetsTheSimpleShaderOnTheShinyMaterials) {
  // Set before the load, because the materials are checked right after it.
  engine.GetDevice().system_memory_mb = 1024;
  LoadShippedGameScene();
  for (const char* swapped : {"materials/machine_chrome", "materials/road", "materials/track_gold"})
    EXPECT_EQ(engine.Materials().Get(swapped)->Shader(), kLowEndShaderName) << swapped;
  EXPECT_EQ(engine.Materials().Get("materials/donut_dough")->Shader(), "Standard") << "only the listed ones";
}

TEST_F(ShippedFeaturesTest, EachBlowOfTheHammerFlashesAndLeavesACrack) {
  LoadShippedGameScene();
  engine::GameObject* hammer = engine.Instantiate("templates/track/hammer");
  ASSERT_NE(hammer, nullptr);
  engine::GameObject& shine = *engine.Find(hammer->Path() + "/Shine", true);
  engine::GameObject& crack = *engine.Find(hammer->Path() + "/Crack", true);
  int flashes = 0;
  bool was_shown = false;
  for (int frame = 0; frame < 150; ++frame) {  // two and a half loops of one second
    Frames(1);
    // Counts changes from hidden to shown, so a flash that lasts several frames is one flash.
    // Blows at 0.5, 1.5 and 2.5 s make three in 150 frames, the last at the very end of the loop.
    if (shine.ActiveSelf() && !was_shown) ++flashes;
    was_shown = shine.ActiveSelf();
    // 21 frames have run by now, about 0.35 s, which is before the first blow at 0.5 s.
    if (frame == 20) {
      EXPECT_FALSE(crack.ActiveSelf()) << "no crack before the first blow";
    }
  }
  EXPECT_EQ(flashes, 3) << "one flash at each blow, at half of each loop";
  EXPECT_TRUE(crack.ActiveSelf());
}

TEST(ShippedConsentSettings, ThePrivacyOptionsReopenFromTheSettingsPanelWhereConsentIsRequired) {
  const std::string open = "Canvas/MainMenu/Settings/Open";
  const std::string options = "Canvas/MainMenu/Settings/Panel/Box/ConsentSettings/PrivacyOptions";
  for (const char* profile : {"eea", "default"}) {
    SCOPED_TRACE(profile);
    // Each profile gets a directory of its own; in a shared one the first run's events would be
    // counted again in the second.
    testing_support::TempDir dir;
    ASSERT_TRUE(testing_support::AcceptedInstall(dir.Path() / "data"));
    const auto script = dir.Write("s.json", R"({"steps": [{"at": 8, "click": ")" + open + R"("}, {"at": 9, "click": ")" +
                                                options + R"("}]})");
    // The run lasts 14 s and the options are clicked at 9 s, which leaves five seconds for the
    // form to open and close and for the consent to be sent again.
    const auto r = testing_support::RunSim("run --data " + (dir.Path() / "data").string() + " --profile " + profile +
                                               " --seconds 14 --script " + script.string(),
                                           dir.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string events = testing_support::Slurp(dir.Path() / "data/events.jsonl");
    const std::string log = testing_support::Slurp(dir.Path() / "data/log.txt");
    const bool eea = std::string(profile) == "eea";
    auto count = [](const std::string& text, const std::string& what) {
      int n = 0;
      for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
      return n;
    };
    // The attribution service hears the consent once at its start, and again once the reopened
    // form has closed.
    EXPECT_EQ(count(events, R"("kind":"third_party_sharing")"), eea ? 2 : 1) << log;
    EXPECT_EQ(log.find("toast: Loading Consent!") != std::string::npos, eea);
    EXPECT_EQ(log.find("no active object " + options) != std::string::npos, !eea) << "no button outside the EEA";
    // The settings button was found under both profiles, so the missing options button outside the
    // EEA is not just a panel that never opened.
    EXPECT_EQ(log.find("no active object " + open), std::string::npos);
  }
}

}  // namespace
}  // namespace game::ui_test
