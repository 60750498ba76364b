// SoundManager on a loaded scene: the 0.1 s re-trigger guard per row, rows of one type acting as
// channels, volumes from the stored sound switch, random alternatives, the looping background
// track, the single instance across scene loads and the level flow's calls by name. Plays are read
// back from the engine's audio log.
#include <gtest/gtest.h>

#include <set>

#include "feedback_scene.h"
#include "game/presentation/sound_manager.h"
#include "platform/engine/prefs.h"

namespace game::feedback_test {
namespace {

// The clip list may be empty, which gives a row that exists but has nothing to play.
json SoundRow(const std::string& type, std::vector<std::string> clips) { return {{"Type", type}, {"clip", clips}}; }

// The manager sits on the parent and finds its two sources by the scene paths of its children.
// Both sources have play_on_awake off, so the audio log holds just what the manager was asked to
// play.
json SoundManagerObject(const json& rows) {
  return {{"name", "Sound"},
          {"children", json::array({{{"name", "OneShot"}, {"components", json::array({{{"type", "AudioSource"}, {"play_on_awake", false}}})}},
                                    {{"name", "Music"}, {"components", json::array({{{"type", "AudioSource"}, {"play_on_awake", false}}})}}})},
          {"components", json::array({{{"type", "SoundManager"},
                                       {"OneShotSound", Ref("Sound/OneShot")},
                                       {"BgSound", Ref("Sound/Music")},
                                       {"soundData", rows}}})}};
}

class SoundManagerTest : public FeedbackScene {
 protected:
  // Only prepares the clip file and the rows; nothing is loaded until a test calls LoadManager or
  // LoadScenes, so the rows can still be changed or used for two scenes.
  SoundManagerTest() {
    Clips({{"pick", {{"length", 0.2}}},
           {"hit_a", {{"length", 0.2}}},
           {"hit_b", {{"length", 0.2}}},
           {"alt_1", {{"length", 0.05}}},
           {"alt_2", {{"length", 0.05}}},
           {"alt_3", {{"length", 0.05}}},
           {"music", {{"length", 4}}},
           {"music_2", {{"length", 4}}},
           {"fail", {{"length", 0.5}}},
           {"done", {{"length", 0.5}}}});
    // Order matters for the two Hit rows, since the channel test expects hit_a before hit_b.
    // GiftOpen and CashMove are left out on purpose, and toppingPick has a row without clips, to
    // cover both silent cases.
    rows = json::array({SoundRow("machinePick", {"pick"}), SoundRow("Hit", {"hit_a"}), SoundRow("Hit", {"hit_b"}),
                        SoundRow("OnReaction", {"alt_1", "alt_2", "alt_3"}), SoundRow("BG", {"music"}),
                        SoundRow("Fail", {"fail"}), SoundRow("levelComplete", {"done"}),
                        SoundRow("toppingPick", {})});
  }
  void LoadManager() { Load(json{{"objects", json::array({SoundManagerObject(rows)})}}); }
  // Looks the instance up afresh on each call, so it needs a loaded scene whose manager is still
  // alive.
  SoundManager& Manager() {
    SoundManager* m = SoundManager::Instance();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  // Copies the matching log entries in the order they were logged. PlayOnShot shows up as OneShot,
  // PlayBG as Play and StopBG as Stop.
  static std::vector<engine::AudioEvent> Events(engine::AudioEventKind kind) {
    std::vector<engine::AudioEvent> out;
    for (const engine::AudioEvent& e : engine::AudioLog::Global().Events())
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  static std::vector<std::string> OneShotClips() {
    std::vector<std::string> out;
    for (const engine::AudioEvent& e : Events(engine::AudioEventKind::OneShot)) out.emplace_back(e.clip);
    return out;
  }

  json rows;
};

TEST_F(SoundManagerTest, ARowPlaysOncePerTenthOfASecond) {
  LoadManager();
  Frames(1);
  Manager().PlayOnShot(SoundType::machinePick, 1);
  Manager().PlayOnShot(SoundType::machinePick, 1);  // same frame: guarded
  EXPECT_EQ(OneShotClips(), std::vector<std::string>{"pick"});

  // Three frames of 1/60 s reach 0.05 s, half the guard, so the next call is dropped.
  RunFor(0.05f);
  Manager().PlayOnShot(SoundType::machinePick, 1);
  EXPECT_EQ(OneShotClips().size(), 1u);

  // The dropped call must not restart the guard: if it did, the row would stay closed until 0.15 s
  // and this play would be lost.
  RunFor(0.05f);  // 0.1 s after the first play
  Manager().PlayOnShot(SoundType::machinePick, 1);
  EXPECT_EQ(OneShotClips(), (std::vector<std::string>{"pick", "pick"}));
}

TEST_F(SoundManagerTest, SeveralRowsOfOneTypeAreChannelsUsedInOrder) {
  LoadManager();
  Frames(1);
  // The first call closes hit_a's row, the second falls through to hit_b, and the third finds both
  // closed and is dropped.
  for (int i = 0; i < 3; ++i) Manager().PlayOnShot(SoundType::Hit, 1);
  EXPECT_EQ(OneShotClips(), (std::vector<std::string>{"hit_a", "hit_b"}));
}

TEST_F(SoundManagerTest, VolumeIsTheSoundSwitchTimesTheCallersFactor) {
  struct Case {
    int sound_volume;
    float factor;
    float heard;
  };
  LoadManager();
  Frames(1);
  // With the switch at 0 a shot is still logged, at volume 0, so each case expects exactly one
  // event.
  for (const Case& c : {Case{1, 1.0f, 1.0f}, Case{1, 0.5f, 0.5f}, Case{0, 1.0f, 0.0f}, Case{0, 0.2f, 0.0f}}) {
    engine.GetPrefs().SetInt("SoundVolume", c.sound_volume);
    engine::AudioLog::Global().Clear();
    Manager().PlayOnShot(SoundType::Fail, c.factor);
    const auto shots = Events(engine::AudioEventKind::OneShot);
    ASSERT_EQ(shots.size(), 1u) << c.sound_volume << " x " << c.factor;
    EXPECT_FLOAT_EQ(shots[0].volume, c.heard) << c.sound_volume << " x " << c.factor;
    // Lets the Fail row's guard run out; otherwise the next case's play would be dropped.
    RunFor(0.1f);
  }
}

TEST_F(SoundManagerTest, EachPlayPicksOneOfTheRowsClips) {
  LoadManager();
  Frames(1);
  // Each play waits out the guard, so all 60 count. With even picks, the chance of missing one of
  // the three clips is about 3 x (2/3)^60, under one in a billion.
  for (int i = 0; i < 60; ++i) {
    Manager().PlayOnShot(SoundType::OnReaction, 1);
    RunFor(0.1f);
  }
  const std::vector<std::string> clips = OneShotClips();
  EXPECT_EQ(clips.size(), 60u);
  EXPECT_EQ(std::set<std::string>(clips.begin(), clips.end()), (std::set<std::string>{"alt_1", "alt_2", "alt_3"}));
}

TEST_F(SoundManagerTest, TypesWithoutARowOrWithoutClipsPlayNothing) {
  LoadManager();
  Frames(1);
  Manager().PlayOnShot(SoundType::GiftOpen, 1);
  Manager().PlayOnShot(SoundType::toppingPick, 1);
  Manager().PlayBG(SoundType::CashMove, 1);
  EXPECT_TRUE(engine::AudioLog::Global().Events().empty());
}

TEST_F(SoundManagerTest, BackgroundTrackLoopsAtItsVolumeAndStopsOnlyWhenPlaying) {
  LoadManager();
  Frames(1);
  auto& music = Get<engine::AudioSource>("Sound/Music");
  Manager().PlayBG(SoundType::BG, 0.25f);
  const auto plays = Events(engine::AudioEventKind::Play);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "music");
  EXPECT_TRUE(plays[0].loop);
  EXPECT_FLOAT_EQ(plays[0].volume, 0.25f);
  // Ten seconds is two and a half lengths of the 4 s clip, so only a looping source is still
  // playing.
  RunFor(10);  // longer than the clip
  EXPECT_TRUE(music.IsPlaying());

  Manager().StopBG();
  EXPECT_FALSE(music.IsPlaying());
  // The source is already stopped, so this call must add no second Stop event.
  Manager().StopBG();
  EXPECT_EQ(Events(engine::AudioEventKind::Stop).size(), 1u);

  // With the sound switch off the track still starts, silent.
  engine.GetPrefs().SetInt("SoundVolume", 0);
  Manager().PlayBG(SoundType::BG, 0.25f);
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_FLOAT_EQ(music.Volume(), 0.0f);
}

TEST_F(SoundManagerTest, OneInstanceSurvivesSceneLoadsAndServesTheLevelFlow) {
  const json scene{{"objects", json::array({SoundManagerObject(rows)})}};
  // Both scenes carry their own manager, so loading the second one brings in a duplicate that has
  // to give way to the first.
  LoadScenes({scene, scene});
  Frames(1);
  SoundManager* first = SoundManager::Instance();
  ASSERT_NE(first, nullptr);
  engine.LoadScene(1);
  Frames(2);
  EXPECT_EQ(SoundManager::Instance(), first);
  EXPECT_EQ(engine.FindObjectsOfType<SoundManager>().size(), 1u);

  // The level flow's calls, by name.
  SoundManager::PlayNamed("levelComplete", 0.7f);
  // An unknown name is ignored, which is why the one-shot list below holds "done" alone.
  SoundManager::PlayNamed("no such sound", 1);
  SoundManager::PlayMusicNamed("BG", 0.25f);
  EXPECT_EQ(OneShotClips(), std::vector<std::string>{"done"});
  EXPECT_TRUE(Get<engine::AudioSource>("Sound/Music").IsPlaying());
  SoundManager::StopMusic();
  EXPECT_FALSE(Get<engine::AudioSource>("Sound/Music").IsPlaying());

  // Gone with its object: the calls fall silent instead of reaching a dead manager.
  engine.Destroy(first->Owner());
  // The destruction is complete after this frame, and `first` must not be used from here on.
  Frames(1);
  EXPECT_EQ(SoundManager::Instance(), nullptr);
  engine::AudioLog::Global().Clear();
  SoundManager::PlayNamed("levelComplete", 0.7f);
  SoundManager::PlayMusicNamed("BG", 0.25f);
  SoundManager::StopMusic();
  EXPECT_TRUE(engine::AudioLog::Global().Events().empty());
}

// A closed row is reopened by its timer, and disabling the object ends that timer. Unless
// disabling also reopened the row, it would stay silent for good, however many frames pass.
TEST_F(SoundManagerTest, DisablingTheManagerReopensItsGuards) {
  LoadManager();
  Frames(1);
  Manager().PlayOnShot(SoundType::machinePick, 1);
  Object("Sound").SetActive(false);  // the guard's timer ends with the object
  Frames(10);
  Object("Sound").SetActive(true);
  Manager().PlayOnShot(SoundType::machinePick, 1);
  EXPECT_EQ(OneShotClips().size(), 2u);
}

}  // namespace
}  // namespace game::feedback_test
