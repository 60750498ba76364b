// The level flow on a loaded game scene: set-up on each load, the first touch, completion,
// failures, revive, restarts, the back key, keys, the routines and the away-time test, with every
// analytics event read back from the event log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <set>

#include "core_scene.h"
#include "game/core/exit_record.h"
#include "game/core/game_data.h"
#include "game/core/level_complete.h"
#include "game/core/level_id_text.h"
#include "game/core/run_summary.h"
#include "monetization/analytics/analytics_manager.h"
#include "platform/engine/animator.h"
#include "platform/engine/prefs.h"
#include "platform/engine/ui_graphic.h"
#include "platform/engine/ui_text.h"

namespace game::core_test {
namespace {

using LevelFlow = CoreSceneTest;

// Thirty frames on the menu send no GameData event: Start waits for the first touch, which also
// swaps the screens and releases the runner. The set-up has reported only the AB value by then,
// LocalDefault because no difficulty string is stored.
TEST_F(LevelFlow, FirstLaunchShowsTheMenuAndWaitsForTheFirstTouch) {
  WithRunner();
  Load();
  WithAds();
  Frames(30);
  EXPECT_TRUE(Active("UI/Menu"));
  EXPECT_FALSE(Active("UI/Play"));
  EXPECT_FALSE(Active("UI/Complete"));
  EXPECT_FALSE(Active("UI/Fail"));
  EXPECT_TRUE(Level(0).Owner().ActiveSelf());
  EXPECT_EQ(Events("Extras"), std::vector<std::string>{R"({"ABTest":"LocalDefault"})"});
  EXPECT_TRUE(Events("GameData").empty());
  EXPECT_TRUE(Runner().TempStop) << "the set-up holds the runner";

  Touch();
  EXPECT_EQ(Events("GameData"), std::vector<std::string>{R"({"LVL_1":"Start"})"});
  EXPECT_FALSE(Active("UI/Menu"));
  EXPECT_TRUE(Active("UI/Play"));
  EXPECT_FALSE(Runner().TempStop) << "the first touch starts the runner";
  EXPECT_EQ(ads_.network->Count("ShowBanner"), 1);
  EXPECT_FLOAT_EQ(Object("UI/Gift").Xform().LocalPosition().x, 140.0f);

  Touch();  // only the first touch of a level starts it
  // The second touch must leave both counts at one; a start that ran again would report LVL_1
  // twice and ask for a second banner.
  EXPECT_EQ(Events("GameData").size(), 1u);
  EXPECT_EQ(ads_.network->Count("ShowBanner"), 1);
}

// Each check comes after a frame, so the field has had an update in which to follow the screens.
// Revive() is called here after a completion, not a failure, and still brings back the run and its
// touch field.
TEST_F(LevelFlow, TheTouchFieldIsOnOnlyWhileTheMenuOrTheRunIsShown) {
  Load();
  Frames(1);
  EXPECT_TRUE(Active("UI/Touch"));
  Touch();
  Manager().LvlComplete();
  Frames(1);
  EXPECT_FALSE(Active("UI/Touch"));
  Manager().Revive();
  Frames(1);
  EXPECT_TRUE(Active("UI/Touch"));
}

TEST_F(LevelFlow, CompletingTheFirstLevelAdvancesTheCountersAndTheNextLoadShowsMore) {
  WithSound();
  WithRating();
  Load();
  Frames(2);
  EXPECT_FALSE(Active("UI/Upgrade"));
  EXPECT_FALSE(Active("UI/Gift"));
  Touch();
  Manager().LvlComplete();
  EXPECT_EQ(Manager().TempTotalCash, 100);  // level 0's cash, read before the counters move
  // Both counters have moved to 1, yet the Complete event below still says LVL_1. Events number a
  // level as VisibleLevelId plus one, so the completed level has to be reported under the id it
  // was started with: 0 + 1.
  EXPECT_EQ(GameData::LevelNo(), 1);
  EXPECT_EQ(GameData::VisibleLevelId(), 1);
  EXPECT_TRUE(Active("UI/Complete"));
  EXPECT_FALSE(Active("UI/Play"));
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_1":"Complete"})");
  EXPECT_EQ(Played(engine::AudioEventKind::OneShot), (std::vector<std::pair<std::string, float>>{{"done", 0.7f}}));
  EXPECT_TRUE(GameManager::OneLevelPlayed());
  EXPECT_FALSE(Object("Sound/Music").GetComponent<engine::AudioSource>()->IsPlaying()) << "the result screen stops the music";
  // The completed level does not bring up the rating pop-up in its own load. OneLevelPlayed() is
  // already true here, and the pop-up is expected only once the scene has been loaded again.
  EXPECT_FALSE(Active("Rating/Popup"));

  engine.LoadScene(0);  // what the result screen does after paying out
  Frames(2);
  EXPECT_TRUE(Level(1).Owner().ActiveSelf());
  EXPECT_FALSE(Level(0).Owner().ActiveSelf());
  EXPECT_TRUE(Active("UI/Upgrade"));
  EXPECT_TRUE(Active("UI/Gift"));
  EXPECT_TRUE(Active("Rating/Popup")) << "the rating pop-up comes after the first completed level";
  Touch();
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_2":"Start"})");
}

TEST_F(LevelFlow, TheShopPanelOpensOnLevelIndexesTwoFourSevenAndNine) {
  // Twelve levels keep every tested index, 0 to 11, inside the catalogue, so no stored value is
  // clamped and the panel is judged on the index written.
  scene = GameScene(12);
  Load();
  for (int level_no = 0; level_no < 12; ++level_no) {
    // The index is stored before the load because the set-up decides on the panel while the scene
    // starts. The indexes count from zero, so index 2 is the level reported as LVL_3 when the
    // visible number keeps step.
    Prefs().SetInt("LevelNo", level_no);
    engine.LoadScene(0);
    Frames(1);
    const bool expected = level_no == 2 || level_no == 4 || level_no == 7 || level_no == 9;
    EXPECT_EQ(Active("UI/Shop"), expected) << "LevelNo " << level_no;
  }
}

TEST_F(LevelFlow, AStoredIndexOutsideTheCatalogueIsClampedAndWrittenBack) {
  struct Case {
    int stored, current, previous, next;
  };
  // The scene has five levels, indexes 0 to 4. At the ends a level is its own neighbour: index 0
  // has previous 0, index 4 has next 4. The stored 9 therefore gives current 4, previous 3 and
  // next 4.
  const Case cases[] = {{-3, 0, 0, 1}, {0, 0, 0, 1}, {2, 2, 1, 3}, {4, 4, 3, 4}, {9, 4, 3, 4}};
  Load();
  for (const Case& c : cases) {
    Prefs().SetInt("LevelNo", c.stored);
    // CurrentLevel() is asked first and LevelNo() after it, so the second check sees the index as
    // it stands after the clamp: a stored -3 must read 0 by then, and a stored 9 must read 4.
    EXPECT_EQ(Manager().CurrentLevel(), &Level(c.current)) << c.stored;
    EXPECT_EQ(GameData::LevelNo(), c.current) << c.stored;
    EXPECT_EQ(Manager().PreviousLevel(), &Level(c.previous)) << c.stored;
    EXPECT_EQ(Manager().NextLevel(), &Level(c.next)) << c.stored;
  }
}

TEST_F(LevelFlow, PastTheLastLevelEveryLoadDrawsARandomLevelAndTheNumberKeepsCounting) {
  scene = GameScene(20);
  Prefs().SetInt("VisibleLevelId", 20);
  Prefs().SetInt("LevelNo", 20);
  engine.GetRandom().SetSeed(77);
  // A second generator with the same seed predicts each draw. This works only while a load takes
  // exactly one number from the engine's generator; any further draw during set-up would shift the
  // two apart from the next load on.
  engine::Random expected(77);
  Load();
  std::set<int> seen;
  for (int load = 0; load < 12; ++load) {
    // Load() above has already made the first draw, so pass 0 only checks it and the other eleven
    // passes reload. The upper bound of Range is exclusive, so 0 to 20 covers the indexes 0 to 19.
    if (load > 0) {
      engine.LoadScene(0);
      Frames(1);
    }
    const int drawn = expected.Range(0, 20);
    ASSERT_EQ(GameData::LevelNo(), drawn) << "load " << load;
    seen.insert(drawn);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Level(i).Owner().ActiveSelf(), i == drawn) << "load " << load;
  }
  // Twelve draws from twenty levels must give at least four different ones, which rules out a load
  // that keeps returning to the same few.
  EXPECT_GT(seen.size(), 3u);
  Frames(1);
  Touch();
  // Eleven reloads without a completion have left the visible number at 20, so the start is
  // LVL_21. Only LvlComplete() moves it on, whatever index was drawn, and the run after that
  // reports LVL_22.
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_21":"Start"})");
  Manager().LvlComplete();
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_21":"Complete"})");
  engine.LoadScene(0);
  Frames(2);
  Touch();
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_22":"Start"})");
}

TEST_F(LevelFlow, StoredCountersAtTheIntegerLimitStayThereInsteadOfWrapping) {
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  // Events normally show the stored id plus one. At 2147483647 that sum does not fit an int, so
  // the tag is expected to carry the limit itself, and the Start, Complete and InGame_Restart
  // events below must all agree on it.
  const std::string tag = "LVL_" + std::to_string(kMax);
  Prefs().SetInt("VisibleLevelId", kMax);
  Prefs().SetInt("FailCount0", kMax);
  Load();
  Frames(1);
  Touch();
  EXPECT_EQ(Events("GameData").back(), R"({")" + tag + R"(":"Start"})");
  Manager().LvlFail("Hit");
  // Adding one to the limit would overflow a signed int. The fail count here and the visible id
  // after LvlComplete() must therefore read the same as before the call.
  EXPECT_EQ(Prefs().GetInt("FailCount0", 0), kMax);
  Manager().LvlComplete();
  EXPECT_EQ(GameData::VisibleLevelId(), kMax);
  EXPECT_EQ(Events("GameData").back(), R"({")" + tag + R"(":"Complete"})");
  Manager().RestartGame();
  EXPECT_EQ(Events("GameData").back(), R"({")" + tag + R"(":"InGame_Restart"})");
  engine::GameObject& o = engine.CreateObject("Label");
  engine::Text& text = o.AddComponent<engine::Text>();
  LevelId_Text& label = o.AddComponent<LevelId_Text>();
  label.txt = &text;
  label.PreString = "Level ";
  // The label adds its own offset to the level number, so it needs the same limit: 2147483647 plus
  // 5 has to show as 2147483647, not as a negative number.
  label.offset = 5;
  label.OnEnable();
  EXPECT_EQ(text.text, "Level " + std::to_string(kMax));
}

TEST_F(LevelFlow, TheDifficultyStringSetsOneDigitPerLevelAndIsReportedAsTheABValue) {
  scene = GameScene(5, {9, 9, 9, 8, 6});
  // Character i belongs to level i: 7 goes to level 0 and 3 to level 1. The x is no digit, so
  // level 2 gets a random value from 0 to 4. Levels 3 and 4 lie past the end of the text and keep
  // the 8 and 6 they were built with.
  Prefs().SetString("LvlDif", "73x");
  engine.GetRandom().SetSeed(5);
  // The twin generator matches only if level 2's value is the first number drawn from the engine's
  // generator during this load.
  engine::Random expected(5);
  Load();
  EXPECT_EQ(Level(0).difficulty, 7);
  EXPECT_EQ(Level(1).difficulty, 3);
  EXPECT_EQ(Level(2).difficulty, expected.Range(0, 5));
  EXPECT_GE(Level(2).difficulty, 0);
  EXPECT_LE(Level(2).difficulty, 4);
  EXPECT_EQ(Level(3).difficulty, 8);
  EXPECT_EQ(Level(4).difficulty, 6);
  EXPECT_EQ(Events("Extras"), std::vector<std::string>{R"({"ABTest":"73x"})"});
}

TEST_F(LevelFlow, ARemoteDifficultyStringArrivingOnALaterLoadIsAppliedFromThen) {
  scene = GameScene(3, {9, 9, 9});
  Load();
  // The first load runs before there is a hub or a stored text, so the level still has the 9 it
  // was built with. The text set below changes nothing until LoadScene(0) runs the set-up again.
  EXPECT_EQ(Level(1).difficulty, 9);
  WithAds();  // the hub's settings record, dropped when the hub goes with this test's engine
  Frames(1);  // the hub's first step registers its defaults
  monetization::AdsRemoteSettings remote;
  remote.LvlDif = "123";
  monetization::AdsManager::SetRemoteSettings(remote);
  engine.LoadScene(0);
  Frames(1);
  EXPECT_EQ(Prefs().GetString("LvlDif"), "123");
  EXPECT_EQ(Level(1).difficulty, 2);
  EXPECT_EQ(Events("Extras").back(), R"({"ABTest":"123"})");
}

TEST_F(LevelFlow, SpawnDividesTheDifficultyByTheFailCount) {
  struct Case {
    int fail_count, expected;
  };
  // The division is on whole numbers and drops the remainder: 9 / 2 gives 4, 9 / 5 gives 1 and 9 /
  // 10 gives 0. A count of 1 leaves the difficulty as it is.
  const Case cases[] = {{1, 9}, {2, 4}, {5, 1}, {10, 0}};
  scene = GameScene(5, {9, 9, 9, 9, 9});
  Load();
  for (const Case& c : cases) {
    Prefs().SetInt("FailCount0", c.fail_count);
    // The reload builds the levels afresh with their 9, so the divisions do not pile up from case
    // to case.
    engine.LoadScene(0);
    Frames(1);
    EXPECT_EQ(Level(0).difficulty, c.expected) << "fail count " << c.fail_count;
    EXPECT_EQ(Level(1).difficulty, 9) << "only the current level is divided";
  }
}

TEST_F(LevelFlow, AStoredPerLevelOverrideReplacesTheDividedDifficulty) {
  scene = GameScene(5, {9, 9, 9, 9, 9});
  Prefs().SetInt("FailCount0", 2);
  // Without this key the result would be 9 / 2 = 4. The key begins with the level object's name,
  // and its spelling is part of the stored name: correcting it would lose the override.
  Prefs().SetInt("L0 (LevelProperties) Level Defficulty", 6);
  Load();
  EXPECT_EQ(Level(0).difficulty, 6);
}

TEST_F(LevelFlow, FailuresCountUpPerLevelIndexAndReportTheirReason) {
  WithRunner();
  WithSound();
  Prefs().SetInt("LevelNo", 3);
  Prefs().SetInt("VisibleLevelId", 3);
  Load();
  Touch();
  Manager().LvlFail("Hurdle");
  // A missing count stands for 1, so the first failure stores 2. The key uses the level index 3,
  // while the event uses the visible number plus one, LVL_4.
  EXPECT_EQ(Prefs().GetInt("FailCount3"), 2);
  EXPECT_TRUE(Active("UI/Fail"));
  EXPECT_FALSE(Active("UI/Play"));
  EXPECT_TRUE(Runner().TempStop) << "a failure stops the runner";
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_4":{"Fail":"Hurdle"}})");
  EXPECT_EQ(Played(engine::AudioEventKind::OneShot).back(), (std::pair<std::string, float>{"fail", 1.0f}));

  // A second failure in the same load counts again and sends its own event; nothing limits a load
  // to one failure.
  Manager().LvlFail("RampFall");
  EXPECT_EQ(Prefs().GetInt("FailCount3"), 3);
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_4":{"Fail":"RampFall"}})");
  EXPECT_FALSE(Prefs().HasKey("FailCount0"));
}

TEST_F(LevelFlow, ReviveContinuesInsideTheSameLoad) {
  WithRunner();
  Load();
  Touch();
  Manager().LvlFail("Hurdle");
  const glm::vec3 failed_at = Runner().Xform().Position();
  // The manager's id tells a revive from a restart: a reload creates a new manager with another
  // id, so an equal id after the frames means the scene was kept.
  const uint64_t before = Manager().InstanceId();
  Manager().Revive();
  Frames(2);
  EXPECT_EQ(Manager().InstanceId(), before);
  EXPECT_TRUE(Active("UI/Play"));
  EXPECT_FALSE(Active("UI/Fail"));
  EXPECT_FALSE(Active("UI/Complete"));
  EXPECT_FALSE(Runner().TempStop) << "the revived runner runs again";
  // The runner runs towards +z and has already moved for up to two frames since being set back
  // twenty units. The check asks for fifteen, which leaves five units for that run.
  EXPECT_LT(Runner().Xform().Position().z, failed_at.z - 15) << "from twenty units back";
}

TEST_F(LevelFlow, AFailureAtTheFinishRestartsByItselfAfterTwoSeconds) {
  Load();
  WithAds();
  Touch();
  const uint64_t before = Manager().InstanceId();
  Manager().LvlFailOnEnd("BeforeAnim");
  EXPECT_FALSE(Active("UI/Fail")) << "no screen changes";
  EXPECT_TRUE(Active("UI/Play"));
  EXPECT_EQ(Prefs().GetInt("FailCount0"), 2);
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_1":{"Fail":"BeforeAnim"}})");
  // Two seconds are 120 frames at 1/60 s. After 110 nothing may have happened yet; the 12 frames
  // below bring the total to 122, just past the moment of the restart.
  Frames(110);
  EXPECT_EQ(Manager().InstanceId(), before);
  EXPECT_FALSE(ads_.timer->CountingDown());
  Frames(12);
  EXPECT_TRUE(ads_.timer->CountingDown()) << "the restart's interstitial";
  // The automatic restart is reported as Restart with the Fail_Restart interstitial, whereas
  // RestartGame() uses InGame_Restart for both. The two must stay apart for the analytics to tell
  // them from each other.
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_1":"Restart"})");
  EXPECT_NE(Manager().InstanceId(), before) << "the scene was reloaded";
  EXPECT_TRUE(Active("UI/Menu"));
  EXPECT_EQ(ShownInterstitial(), "Fail_Restart");
}

TEST_F(LevelFlow, RestartShowsAnInterstitialReportsAndReloads) {
  Prefs().SetInt("VisibleLevelId", 6);
  Load();
  WithAds();
  Touch();
  const uint64_t before = Manager().InstanceId();
  Manager().RestartGame();
  Frames(1);
  EXPECT_TRUE(ads_.timer->CountingDown()) << "the restart's interstitial";
  EXPECT_EQ(Events("GameData").back(), R"({"LVL_7":"InGame_Restart"})");
  EXPECT_NE(Manager().InstanceId(), before);
  EXPECT_TRUE(Active("UI/Menu"));
  // A restart replays the same level: the visible number stays at 6, which is why the event above
  // reads LVL_7, and only a completion raises it.
  EXPECT_EQ(GameData::VisibleLevelId(), 6);
  EXPECT_EQ(ShownInterstitial(), "InGame_Restart");
}

TEST_F(LevelFlow, TheBackKeyQuitsAtOnceAndTheExitRecordIsStored) {
  SetDeviceClockForTesting(LocalDateTime{2024, 7, 4, 13, 5, 0});
  Load();
  Frames(2);
  // Press and release are queued together before a single frame, so the key must be noticed as
  // pressed even though it is up again when the frame ends.
  engine.GetInput().QueueKey(engine::Key::Escape, true);
  engine.GetInput().QueueKey(engine::Key::Escape, false);
  Frames(1);
  EXPECT_TRUE(engine.QuitRequested());
  EXPECT_EQ(engine.GetTime().time_scale, 0.0f);
  EXPECT_FALSE(Active("UI/Menu"));
  EXPECT_FALSE(Active("UI/Gift"));
  // Closing the scene (here: destroying the manager's object) writes the exit record.
  engine.Destroy(Object("Game"));
  Frames(1);
  EXPECT_EQ(Prefs().GetInt("ExitMonth"), 7);
  EXPECT_EQ(Prefs().GetInt("ExitDay"), 4);
  EXPECT_EQ(Prefs().GetInt("ExitHour"), 13);
  EXPECT_EQ(Prefs().GetInt("ExitMinute"), 5);
}

TEST_F(LevelFlow, KeysLightAtMostTheThreeIconsOfTheBar) {
  Load();
  struct Case {
    int keys;
    std::vector<bool> lit;
  };
  // Five keys light the same three icons as three keys, but the stored value stays 5: the limit
  // applies to the display only.
  const Case cases[] = {{0, {false, false, false}}, {1, {true, false, false}}, {2, {true, true, false}},
                        {3, {true, true, true}},    {5, {true, true, true}}};
  for (const Case& c : cases) {
    Manager().SetKeys(c.keys);
    EXPECT_EQ(Prefs().GetInt("KeyVal"), c.keys);
    EXPECT_EQ(Manager().Keys(), c.keys);
    const std::vector<bool> lit{Active("UI/Keys/K0"), Active("UI/Keys/K1"), Active("UI/Keys/K2")};
    EXPECT_EQ(lit, c.lit) << c.keys << " keys";
  }
}

TEST_F(LevelFlow, AddCashAddsToTheStoredBalance) {
  Load();
  GameData::SetCoins(250);
  Manager().AddCash(75);
  EXPECT_EQ(GameData::Coins(), 325);
  // The balance cannot go below zero: 325 - 1000 would be -675 and is stored as 0.
  Manager().AddCash(-1000);
  EXPECT_EQ(GameData::Coins(), 0);
}

TEST_F(LevelFlow, TheRunSummaryTellsHowEachLevelEndedTheCashEarnedAndTheAdsSeen) {
  using Format = monetization::AnalyticsManager::AdFormat;
  struct Case {
    const char* name;
    std::function<void(GameManager&)> play;
    std::vector<Format> ads;
    std::string line;
  };
  const Case cases[] = {
      {"nothing", [](GameManager&) {}, {}, "no level played; cash +0 (now 100); no ads seen"},
      {"completed", [this](GameManager& m) { Touch(); m.LvlComplete(); m.AddCash(180); },
       {Format::Banner, Format::CollapsibleBanner, Format::Interstitial},
       "level 1 completed; cash +180 (now 280); ads seen: 1 interstitial, 2 banners"},
      {"failed", [this](GameManager& m) { Touch(); m.LvlFail("Hurdle"); }, {Format::Rewarded},
       "level 1 failed (hit a hurdle with no donuts left); cash +0 (now 100); ads seen: 1 rewarded video"},
      {"revived", [this](GameManager& m) { Touch(); m.LvlFail("RampFall"); m.Revive(); m.LvlComplete(); }, {},
       "level 1 completed after 1 revive; cash +0 (now 100); no ads seen"},
      {"retried", [this](GameManager&) {
         // A restart reloads the scene: each load has a manager of its own.
         for (int i = 0; i < 2; ++i) { Touch(); Manager().LvlFail("Hurdle"); Manager().RestartGame(); Frames(1); }
         // The first two attempts failed for the same reason and become one entry with "2 times".
         // The third has another reason and gets an entry of its own, in the order played.
         Touch(); Manager().LvlFail("RampFall");
       }, {},
       "level 1 failed (hit a hurdle with no donuts left) 2 times, level 1 failed (the last donut fell off the "
       "road); cash +0 (now 100); no ads seen"},
      {"still playing", [this](GameManager& m) { Touch(); m.AddCash(-30); }, {},
       "level 1 not finished; cash -30 (now 70); no ads seen"},
  };
  for (const Case& c : cases) {
    // The level counters are reset before Load(), because the set-up picks the level from them,
    // and earlier cases may have completed one.
    GameData::SetLevelNo(0);  // each case a fresh install's first level
    GameData::SetVisibleLevelId(0);
    Load();
    // The balance has to be set before BeginRunSummary(), which takes it as the starting point:
    // with 100 coins then and 180 added, the line reads +180 (now 280). Set afterwards, the 100
    // would be counted as earned.
    GameData::SetCoins(100);
    BeginRunSummary();
    c.play(Manager());
    // The line groups ads by kind, not by format: Banner and CollapsibleBanner are counted
    // together as 2 banners, and the interstitial comes before them although it is reported last.
    for (Format f : c.ads) {
      const monetization::MaxAdInfo info{0.01, "AppLovin", "unit"};
      monetization::AnalyticsManager::ReportRevenue_Applovin(&info, f);
    }
    EXPECT_EQ(RunSummaryLine(), c.line) << c.name;
  }
}

TEST_F(LevelFlow, CheckDifficultyIsTrueWithProbabilityTenths) {
  Load();
  struct Case {
    int prob;
    int min_hits, max_hits;  // out of 2000 draws
  };
  // A value of 3 means 3 in 10, about 600 hits in 2000 draws. The standard deviation is near 20,
  // so a band of 100 either side is about five of them wide. At 0 and 10 the result is certain and
  // the band closes.
  const Case cases[] = {{0, 0, 0}, {3, 500, 700}, {7, 1300, 1500}, {10, 2000, 2000}};
  for (const Case& c : cases) {
    int hits = 0;
    for (int i = 0; i < 2000; ++i) hits += Manager().CheckDifficulty(c.prob) ? 1 : 0;
    EXPECT_GE(hits, c.min_hits) << c.prob;
    EXPECT_LE(hits, c.max_hits) << c.prob;
  }
}

TEST_F(LevelFlow, DelayCallsItsActionOnceAfterScaledTime) {
  Load();
  int calls = 0;
  Manager().StartRoutine(GameManager::Delay([&] { ++calls; }, 0.5f));
  // Half a second is 30 frames, so 29 are one short. The 30 frames at time scale 0 add nothing,
  // and the two after it pass the mark.
  Frames(29);
  EXPECT_EQ(calls, 0);
  engine.GetTime().time_scale = 0;  // scaled time stands still
  Frames(30);
  EXPECT_EQ(calls, 0);
  engine.GetTime().time_scale = 1;
  Frames(2);
  EXPECT_EQ(calls, 1);
  Frames(60);
  EXPECT_EQ(calls, 1);
}

TEST_F(LevelFlow, TimerCountsDownOnItsBarAndLabelThenCallsItsActionOnce) {
  Load();
  struct Case {
    float max_val;
    int frames;  // frames it runs: the countdown from 3 at 1/60 s per frame
  };
  // The second argument of Timer is where the countdown stops, not where it begins: from 3 down to
  // 0 takes 180 frames, from 3 down to 1 takes 120.
  const Case cases[] = {{0, 180}, {1, 120}};
  for (const Case& c : cases) {
    engine::GameObject& bar = engine.CreateObject("Bar");
    auto& image = bar.AddComponent<engine::Image>();
    image.image_type = engine::ImageType::Filled;
    bar.SetActive(false);
    engine::GameObject& label = engine.CreateObject("Label");
    auto& text = label.AddComponent<engine::Text>();
    int calls = 0;
    Frames(1);  // the first step runs at once and counts this frame's time
    Manager().StartRoutine(GameManager::Timer(3, c.max_val, &image, &text, [&] { ++calls; }));
    EXPECT_TRUE(bar.ActiveSelf()) << "the bar is shown on the first step";
    EXPECT_EQ(text.text, "2.983 sec");
    // The bar is full at 5 seconds, whatever the timer starts from, so 2.983 seconds left fill
    // about 0.597 of it.
    EXPECT_NEAR(image.FillAmount(), 2.9833f / 5, 1e-3);
    Frames(1);
    EXPECT_EQ(text.text, "2.967 sec");
    // Two steps have run by now. With frames - 3 more, the count is one step short of the end: 2 +
    // 177 = 179 of 180. The four frames after that carry it over.
    Frames(c.frames - 3);
    EXPECT_EQ(calls, 0) << c.max_val;
    Frames(4);
    EXPECT_EQ(calls, 1) << c.max_val;
    EXPECT_NEAR(std::atof(text.text.c_str()), c.max_val, 0.02) << text.text;
    EXPECT_NEAR(image.FillAmount(), c.max_val / 5, 0.01);
    Frames(10);
    EXPECT_EQ(calls, 1);
    // The routine was given pointers to the image and the text, so both objects are destroyed only
    // after its action has run.
    engine.Destroy(bar);
    engine.Destroy(label);
  }
}

TEST_F(LevelFlow, AutoWalkTakesThePlayerToTheGateInTwoSeconds) {
  Load();
  engine::GameObject& runner = Object("Runner");
  Manager().ExitIdle();
  auto* anim = runner.GetComponent<engine::Animator>();
  ASSERT_FALSE(anim->Calls().empty());
  EXPECT_EQ(anim->Calls().back().name, "Running");
  const glm::vec3 gate{4, 0, 8};
  EXPECT_GT(glm::dot(runner.Xform().Forward(), glm::normalize(gate)), 0.999f) << "faces the gate";
  Frames(59);
  // The gate is about 8.94 units away, so a two-second walk covers about 0.075 units a frame. The
  // tolerance of 0.1 at the halfway point allows for one frame more or less.
  EXPECT_NEAR(glm::length(runner.Xform().Position() - gate * 0.5f), 0, 0.1f);
  Frames(62);
  EXPECT_NEAR(glm::length(runner.Xform().Position() - gate), 0, 1e-4f);
}

TEST_F(LevelFlow, AwayTimeComparesTheExitRecordWithTheClock) {
  Load();
  struct Case {
    LocalDateTime exit, now;
    int minutes;
    bool expected;
    const char* what;
  };
  // Within one day the minutes are subtracted and exactly the asked number is enough. Another day
  // or month counts as long enough by itself, so 15 minutes across midnight satisfy 600. A record
  // later than the clock gives a negative time, which fails even for 0.
  const Case cases[] = {
      {{2024, 5, 10, 10, 20}, {2024, 5, 10, 10, 50}, 30, true, "same hour, exactly enough"},
      {{2024, 5, 10, 10, 20}, {2024, 5, 10, 10, 49}, 30, false, "same hour, a minute short"},
      {{2024, 5, 10, 10, 50}, {2024, 5, 10, 11, 10}, 20, true, "across an hour boundary"},
      {{2024, 5, 10, 10, 50}, {2024, 5, 10, 11, 9}, 20, false, "across an hour, short"},
      {{2024, 5, 10, 8, 0}, {2024, 5, 10, 11, 0}, 180, true, "three hours"},
      {{2024, 5, 10, 23, 50}, {2024, 5, 11, 0, 5}, 600, true, "across midnight: another day"},
      {{2024, 5, 30, 12, 0}, {2024, 6, 30, 12, 0}, 1, true, "another month, same day number"},
      {{2023, 5, 10, 12, 0}, {2024, 5, 10, 12, 10}, 30, false, "the year is not compared"},
      {{2024, 5, 10, 14, 0}, {2024, 5, 10, 13, 0}, 0, false, "recorded later than now"},
  };
  for (const Case& c : cases) {
    // The clock must show the exit time before the object is switched off, since that writes the
    // record, and must move to the present only afterwards. Otherwise both times would be the
    // same.
    SetDeviceClockForTesting(c.exit);
    Object("Game").SetActive(false);  // leaving writes the record from the clock
    Object("Game").SetActive(true);
    SetDeviceClockForTesting(c.now);
    EXPECT_EQ(Manager().AwayTime(c.minutes), c.expected) << c.what;
  }
}

TEST_F(LevelFlow, WithoutAnExitRecordNoTimeHasPassed) {
  SetDeviceClockForTesting(LocalDateTime{2024, 2, 29, 9, 15});
  Load();
  // With no record the exit counts as this very moment: zero minutes are reached and one is not,
  // so a first launch earns nothing for being away.
  EXPECT_TRUE(Manager().AwayTime(0));
  EXPECT_FALSE(Manager().AwayTime(1));
}

TEST_F(LevelFlow, TheQuitDialogEitherQuitsOrGivesTheMenuBack) {
  Load();
  Frames(1);
  auto& dialog = *Object("UI/Quit").GetComponent<ExitScreen>();
  // The state of an open dialog is set by hand: dialog shown, menu hidden, time stopped. Each part
  // must be undone by ExitGame(false), or the game would stay frozen or without its menu.
  Object("UI/Quit").SetActive(true);
  Object("UI/Menu").SetActive(false);
  engine.GetTime().time_scale = 0;
  dialog.ExitGame(false);
  EXPECT_FALSE(engine.QuitRequested());
  EXPECT_TRUE(Active("UI/Menu"));
  EXPECT_TRUE(Active("UI/Gift"));
  EXPECT_EQ(engine.GetTime().time_scale, 1.0f);
  EXPECT_FALSE(Active("UI/Quit"));

  Touch();  // during a run the menu stays hidden
  Object("UI/Quit").SetActive(true);
  dialog.ExitGame(false);
  EXPECT_FALSE(Active("UI/Menu"));

  Object("UI/Quit").SetActive(true);
  dialog.ExitGame(true);
  EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(LevelFlow, InstanceFollowsTheSceneAcrossReloads) {
  Load();
  GameManager* first = GameManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, Object("Game").GetComponent<GameManager>());
  const uint64_t first_id = first->InstanceId();
  engine.LoadScene(0);
  Frames(1);
  GameManager* second = GameManager::Instance();
  ASSERT_NE(second, nullptr);
  // Ids are compared, not pointers, because a new manager may be placed at the address of the old
  // one. The first id is read before the reload, since the old pointer must not be followed
  // afterwards.
  EXPECT_NE(second->InstanceId(), first_id);
  EXPECT_EQ(second, Object("Game").GetComponent<GameManager>());
}

TEST_F(LevelFlow, TheFrameRateTargetFollowsTheScreenAndMusicStartsOnce) {
  WithSound();
  // The refresh rate is set before Load() because the set-up derives the frame rate target from
  // it. The list of Play events is compared whole, so music started again in any of the three
  // frames would fail the test.
  engine.GetScreen().refresh_rate = 90;
  Load();
  Frames(3);
  EXPECT_EQ(engine.GetDevice().target_frame_rate, 90);
  EXPECT_EQ(Played(engine::AudioEventKind::Play), (std::vector<std::pair<std::string, float>>{{"music", 0.25f}}));
}

}  // namespace
}  // namespace game::core_test
