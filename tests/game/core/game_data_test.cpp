// The game data store as the rest of the game meets it: fresh-install defaults, the cash floor and
// the counters' target, the one-time copy of the remote difficulty string, the cash formatter, the exit
// record's "now" defaults and the level label. Each case runs on a real engine with in-memory
// stored settings.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/core/device_clock.h"
#include "game/core/exit_record.h"
#include "game/core/game_data.h"
#include "game/core/level_id_text.h"
#include "game/economy/ui_update.h"
#include "monetization/hub/ads_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefs.h"
#include "platform/engine/ui_text.h"

namespace game {
namespace {

class GameDataTest : public ::testing::Test {
 protected:
  // The clock override is global, so it is cleared after every case. Otherwise the date fixed by
  // the exit record case would carry over into later tests in the same process.
  ~GameDataTest() override {
    SetDeviceClockForTesting(std::nullopt);
  }
  engine::Prefs& Prefs() { return engine.GetPrefs(); }

  // GameData's functions are static and take no engine. They work on this one's stored settings,
  // which start empty for each test.
  engine::Engine engine;
};

TEST_F(GameDataTest, FreshInstallReadsTheDocumentedDefaults) {
  struct Case {
    const char* key;
    int (*read)();
    int expected;
  };
  // Sound and vibration start switched on (1); the other numbers start at 0.
  const Case cases[] = {
      {"LevelNo", &GameData::LevelNo, 0},         {"VisibleLevelId", &GameData::VisibleLevelId, 0},
      {"Coins", &GameData::Coins, 0},             {"SoundVolume", &GameData::SoundVolume, 1},
      {"Vibration", &GameData::Vibration, 1},     {"RemoveAds", &GameData::RemoveAds, 0},
      {"IsRated", &GameData::IsRated, 0},         {"Score", &GameData::Score, 0},
      {"PP", &GameData::PP, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.read(), c.expected) << c.key;
    // The key is looked up after the read, so a getter that saved its own default would be caught
    // here.
    EXPECT_FALSE(Prefs().HasKey(c.key)) << "a read must not store " << c.key;
  }
  EXPECT_EQ(GameData::LevelDificulty(), "");
}

TEST_F(GameDataTest, EachPropertyWritesItsOwnKeyAndReadsItBackUncached) {
  struct Case {
    const char* key;
    int (*read)();
    void (*write)(int);
  };
  const Case cases[] = {
      {"LevelNo", &GameData::LevelNo, &GameData::SetLevelNo},
      {"VisibleLevelId", &GameData::VisibleLevelId, &GameData::SetVisibleLevelId},
      {"Coins", &GameData::Coins, &GameData::SetCoins},
      {"SoundVolume", &GameData::SoundVolume, &GameData::SetSoundVolume},
      {"Vibration", &GameData::Vibration, &GameData::SetVibration},
      {"RemoveAds", &GameData::RemoveAds, &GameData::SetRemoveAds},
      {"IsRated", &GameData::IsRated, &GameData::SetIsRated},
      {"Score", &GameData::Score, &GameData::SetScore},
      {"PP", &GameData::PP, &GameData::SetPP},
  };
  // The value grows by one per row, so neighbouring properties hold different numbers. LevelNo is
  // written as 40 and read back as 41, VisibleLevelId as 41 and then 42, so a getter reading the
  // wrong key fails.
  int value = 40;
  for (const Case& c : cases) {
    c.write(value);
    EXPECT_EQ(Prefs().GetInt(c.key, -1), value) << c.key;
    // A write that bypasses the facade is seen at once: nothing is cached.
    Prefs().SetInt(c.key, value + 1);
    EXPECT_EQ(c.read(), value + 1) << c.key;
    ++value;
  }
  GameData::SetLevelDificulty("123");
  EXPECT_EQ(Prefs().GetString("LvlDif"), "123");
}

TEST_F(GameDataTest, NegativeCashIsStoredAsZeroAndTheCountersAreToldTheStoredValue) {
  std::vector<int> targets;
  // The counters' target is static. Starting it at -1, which SetCoins never stores, shows that the
  // later 0 was really written by the call.
  UIUpdate::newValue = -1;
  GameData::SetCoins(120);
  targets.push_back(UIUpdate::newValue);
  GameData::SetCoins(-50);
  targets.push_back(UIUpdate::newValue);
  EXPECT_EQ(GameData::Coins(), 0);
  EXPECT_EQ(Prefs().GetInt("Coins", -1), 0);
  EXPECT_EQ(targets, (std::vector<int>{120, 0}));
  // The static outlives this test's engine, so it is put back for the tests that follow.
  UIUpdate::newValue = 0;
}

TEST_F(GameDataTest, RemoteDifficultyIsCopiedOnceAndNeverReplaced) {
  // The hub's settings record, dropped when the hub goes with this test's engine.
  engine.CreateObject("AdsManager").AddComponent<monetization::AdsManager>();
  auto remote = [](const char* difficulty) {
    monetization::AdsRemoteSettings settings;
    settings.LvlDif = difficulty;
    monetization::AdsManager::SetRemoteSettings(settings);
  };

  GameData::CheckRemoteValues();  // the default record has none: stays empty, so the next load tries again
  EXPECT_EQ(GameData::LevelDificulty(), "");

  remote("7345");
  GameData::CheckRemoteValues();
  EXPECT_EQ(GameData::LevelDificulty(), "7345");

  // This differs from the stored string, so a second copy would show.
  remote("0000");
  GameData::CheckRemoteValues();
  EXPECT_EQ(GameData::LevelDificulty(), "7345");
}

TEST_F(GameDataTest, WithoutRemoteSettingsTheDifficultyStringStaysEmpty) {
  GameData::CheckRemoteValues();
  EXPECT_EQ(GameData::LevelDificulty(), "");
  // The key exists even though nothing was copied, so HasKey cannot tell whether a difficulty has
  // arrived; the string itself must be checked.
  EXPECT_TRUE(Prefs().HasKey("LvlDif"));
}

TEST(Sortrn, ShortensCashAmounts) {
  struct Case {
    float value;
    const char* expected;
  };
  // One decimal is kept and dropped when it is zero: 1500 gives 1.5K, 1000 gives 1K. The unit is
  // picked before rounding, so 999999 becomes 999.999 thousand and shows as 1000K, not 1M.
  const Case cases[] = {
      {0, "0"},          {999, "999"},           {12.5f, "12.5"},      {1000, "1K"},
      {1500, "1.5K"},    {999999, "1000K"},      {2000000, "2M"},      {12345678, "12.3M"},
      {1234567890.0f, "1.2B"}, {5e9f, "5B"},
  };
  for (const Case& c : cases) EXPECT_EQ(GameData::Sortrn(c.value), c.expected) << c.value;
}

TEST_F(GameDataTest, AnAbsentExitRecordReadsAsNow) {
  SetDeviceClockForTesting(LocalDateTime{2024, 3, 17, 21, 45, 0});
  EXPECT_EQ(ExitDate::month(), 3);
  EXPECT_EQ(ExitDate::day(), 17);
  EXPECT_EQ(ExitTime::hour(), 21);
  EXPECT_EQ(ExitTime::minute(), 45);

  // The fixed clock still says 17 March, 21:45, so the values read below can only come from the
  // stored record.
  ExitDate::SetMonth(12);
  ExitDate::SetDay(31);
  ExitTime::SetHour(23);
  ExitTime::SetMinute(59);
  EXPECT_EQ(Prefs().GetInt("ExitMonth"), 12);
  EXPECT_EQ(Prefs().GetInt("ExitDay"), 31);
  EXPECT_EQ(Prefs().GetInt("ExitHour"), 23);
  EXPECT_EQ(Prefs().GetInt("ExitMinute"), 59);
  EXPECT_EQ(ExitDate::month(), 12);
  EXPECT_EQ(ExitTime::minute(), 59);
}

TEST_F(GameDataTest, LevelLabelPadsSingleDigitsWhenShown) {
  struct Case {
    int visible;
    int offset;
    const char* expected;
  };
  // The number shown is visible + offset + 1: 8 + 0 + 1 gives 09, 8 + 1 + 1 gives 10. Three digits
  // are left as they are.
  const Case cases[] = {
      {0, 0, "Level 01"}, {8, 0, "Level 09"}, {9, 0, "Level 10"},
      {8, 1, "Level 10"}, {98, 0, "Level 99"}, {120, 0, "Level 121"},
  };
  for (const Case& c : cases) {
    GameData::SetVisibleLevelId(c.visible);
    engine::GameObject& label = engine.CreateObject("Label");
    // The label stays inactive until its fields are set, because the text is written on activation
    // and needs the offset, prefix and target by then.
    label.SetActive(false);
    auto& text = label.AddComponent<engine::Text>();
    auto& level_text = label.AddComponent<LevelId_Text>();
    level_text.offset = c.offset;
    level_text.PreString = "Level ";
    level_text.txt = &text;
    label.SetActive(true);
    EXPECT_EQ(text.text, c.expected) << c.visible << " + " << c.offset;
    engine.Destroy(label);
    engine.Frame(1.0f / 60);
  }
}

}  // namespace
}  // namespace game
