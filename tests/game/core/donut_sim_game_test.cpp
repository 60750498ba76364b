// The game through the real donut-sim binary and the shipped content: a fresh install's first touch
// is reported as the start of level 1, the next launch in the same data folder plays the same stored
// level, and the back key ends a run cleanly with the stored settings intact. Also loads the shipped
// game scene in-process to check its catalogue of twenty levels and their tracks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core_scene.h"
#include "game/core/game_data.h"
#include "platform/engine/prefs.h"
#include "support/run_sim.h"
#include "support/temp_dir.h"

namespace game::core_test {
namespace {

using testing_support::RunSim;
using testing_support::SimResult;
using testing_support::Slurp;

class GameInDonutSim : public ::testing::Test {
 protected:
  GameInDonutSim() { EXPECT_TRUE(testing_support::AcceptedInstall(Data())); }
  SimResult Run(const std::string& args) { return RunSim(args, dir_.Path()); }
  std::filesystem::path Data() const { return dir_.Path() / "data"; }
  std::string Script(const std::string& name, const std::string& text) {
    return dir_.Write(name, testing_support::AfterSplash(text)).string();
  }

  // The AppMetrica GameData events of the data folder's log, as their JSON texts.
  std::vector<std::string> GameDataEvents() const {
    std::vector<std::string> out;
    std::istringstream lines(Slurp(Data() / "events.jsonl"));
    for (std::string line; std::getline(lines, line);) {
      const auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object() && j.value("service", "") == "AppMetrica" && j.value("kind", "") == "event" &&
          j.value("name", "") == "GameData")
        out.push_back(j.value("json", ""));
    }
    return out;
  }
  std::unique_ptr<engine::Prefs> StoredSettings() const {
    std::string error;
    auto prefs = engine::Prefs::Open(Data() / "prefs.db", &error);
    EXPECT_NE(prefs, nullptr) << error;
    return prefs;
  }

  testing_support::TempDir dir_;
};

constexpr const char* kOneTouch =
    R"({"steps": [{"at": 1, "pointer": "down", "x": 0.5, "y": 0.7}, {"at": 1.2, "pointer": "up", "x": 0.5, "y": 0.7}]})";

constexpr const char* kTouchAfterAppOpen =
    R"({"steps": [{"at": 0, "ads": {"user": "close_early"}}, {"at": 5, "pointer": "down", "x": 0.5, "y": 0.7}, {"at": 5.2, "pointer": "up", "x": 0.5, "y": 0.7}]})";

TEST_F(GameInDonutSim, TheFirstTouchStartsLevelOneAndTheNextLaunchPlaysTheSameStoredLevel) {
  const std::string touch = Script("touch.json", kOneTouch);
  SimResult r = Run("run --data " + Data().string() + " --script " + touch);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(GameDataEvents(), std::vector<std::string>{R"({"LVL_1":"Start"})"});
  EXPECT_NE(r.out.find("\ndonut-sim: level 1 not finished; cash +0 (now 0); "), std::string::npos)
      << "the run ends with the player's summary:\n" << r.out;

  // The next launch opens with an app-open ad; the game under it is stopped and takes no touch
  // until the player has closed it.
  r = Run("run --data " + Data().string() + " --script " + touch);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(GameDataEvents(), std::vector<std::string>{R"({"LVL_1":"Start"})"});
  r = Run("run --data " + Data().string() + " --script " + Script("after_ad.json", kTouchAfterAppOpen));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(GameDataEvents(), (std::vector<std::string>{R"({"LVL_1":"Start"})", R"({"LVL_1":"Start"})"}));
  auto prefs = StoredSettings();
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(prefs->GetInt("LevelNo", 0), 0);
  EXPECT_EQ(prefs->GetInt("VisibleLevelId", 0), 0);
}

TEST_F(GameInDonutSim, ALaunchResumesAtTheStoredProgress) {
  {
    auto prefs = StoredSettings();
    ASSERT_NE(prefs, nullptr);
    prefs->SetInt("LevelNo", 6);
    prefs->SetInt("VisibleLevelId", 6);
  }
  const SimResult r = Run("run --data " + Data().string() + " --script " + Script("touch.json", kOneTouch));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(GameDataEvents(), std::vector<std::string>{R"({"LVL_7":"Start"})"});
  EXPECT_EQ(StoredSettings()->GetInt("LevelNo", -1), 6);
}

TEST_F(GameInDonutSim, WithoutATouchNothingStarts) {
  const SimResult r = Run("run --data " + Data().string() + " --seconds 3");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(GameDataEvents().empty());
}

TEST_F(GameInDonutSim, TheBackKeyQuitsCleanlyWithTheSettingsIntact) {
  const std::string script = Script("quit.json", R"({"steps": [
      {"at": 1, "pointer": "down", "x": 0.5, "y": 0.7}, {"at": 1.2, "pointer": "up", "x": 0.5, "y": 0.7},
      {"at": 2, "key": "escape"}]})");
  const SimResult r = Run("run --data " + Data().string() + " --script " + script + " --seconds 10");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find(", quit"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("scene 1"), std::string::npos) << "quit from the game scene: " << r.out;
  auto prefs = StoredSettings();
  ASSERT_NE(prefs, nullptr);
  EXPECT_TRUE(prefs->HasKey("ExitMonth")) << "leaving the game scene records the exit";
  EXPECT_TRUE(prefs->HasKey("ExitMinute"));
  EXPECT_EQ(GameDataEvents(), std::vector<std::string>{R"({"LVL_1":"Start"})"});
}

// A damaged first track ends the run at once with exit 1 and the file named, where the runner
// once ran on without a track until --seconds ran out, and the run said success.
TEST_F(GameInDonutSim, ADamagedTrackEndsTheRunWithExitOneAndNamesIt) {
  const std::filesystem::path content = dir_.Path() / "content";
  std::filesystem::copy(std::filesystem::path(DONUT_SOURCE_DIR) / "content", content,
                        std::filesystem::copy_options::recursive);
  dir_.Write("content/levels/L1.json", R"({"object": {"name": "Track", "position": [1e400, 0, 0]}})");
  const std::string script = Script("touch.json", kOneTouch);
  const SimResult r =
      Run("run --data " + Data().string() + " --content " + content.string() + " --script " + script + " --seconds 60");
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("donut-sim: level"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("levels/L1"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("donut-sim check --content"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("(60 s)"), std::string::npos) << "stopped, not run to the end: " << r.out;
}

// The shipped content, loaded in-process: the splash hands over to the game scene, whose catalogue
// holds twenty levels that each load their own track.
class ShippedGameScene : public ::testing::Test {
 protected:
  ShippedGameScene() : loader_(std::filesystem::path(DONUT_SOURCE_DIR) / "content", TestRegistry()) {
    std::string error;
    EXPECT_TRUE(loader_.Open(&error)) << error;
    engine.SetContentSource(&loader_);
  }

  engine::ContentLoader loader_;
  engine::Engine engine;
};

TEST_F(ShippedGameScene, TheSplashLoadsTheGameSceneWhoseTwentyLevelsEachLoadATrack) {
  std::string error;
  engine.GetPrefs().SetInt("PrivacyPolicy", 1);  // accepted at an earlier launch
  ASSERT_TRUE(engine.LoadSceneNow(0, &error)) << error;
  for (int i = 0; i < 300 && engine.ActiveScene() != 1; ++i) engine.Frame(kFrame);
  ASSERT_EQ(engine.ActiveScene(), 1) << engine.LastSceneError();
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  ASSERT_EQ(gm->Levels.size(), 20u);
  for (size_t i = 0; i < gm->Levels.size(); ++i) {
    LevelProperties* level = gm->Levels[i].Get();
    ASSERT_NE(level, nullptr) << i;
    EXPECT_EQ(level->Owner().Name(), "L" + std::to_string(i + 1));
    GameData::SetLevelNo(static_cast<int>(i));
    for (auto& other : gm->Levels) other->Owner().SetActive(false);
    level->Spawn();
    for (int f = 0; f < 3; ++f) engine.Frame(kFrame);
    ASSERT_TRUE(level->obj) << level->Path;
    EXPECT_EQ(level->obj->Xform().Parent(), &level->Xform());
  }
}

}  // namespace
}  // namespace game::core_test
