// The settings panel: its two switches read from and written to the stored settings (so they
// survive a scene reload), the sprites and background-music volume that follow them, the haptic
// pulse after a toggle, and the panel's show and close (with the "CrossButton" interstitial).
#include <gtest/gtest.h>

#include "game/core/game_data.h"
#include "game/presentation/sound_manager.h"
#include "game/ui/settings_panel.h"
#include "tests/game/ui/ui_scene.h"

namespace game::ui_test {
namespace {

// Settings button on the menu; the panel (inactive) with the two toggles and a close button.
json SettingsScene() {
  // References and button calls find their objects by path, so this must match the names of the
  // canvas and the panel built below.
  const std::string panel = "Canvas/Settings";
  json panel_object = UiObject("Settings", {0, 0}, {800, 1000},
                               json::array({{{"type", "Image"}},
                                            {{"type", "SettingsPanel"},
                                             {"_Vibration", {{"btn", Ref(panel + "/Vibration", "Image")}, {"OnState", "vib_on"}, {"OffState", "vib_off"}}},
                                             {"Music", {{"btn", Ref(panel + "/Sound", "Image")}, {"OnState", "music_on"}, {"OffState", "music_off"}}}}}),
                               json::array({ButtonObject("Vibration", {0, 200}, json::array({Call(panel, "SettingsPanel", "VibBtn")})),
                                            ButtonObject("Sound", {0, 0}, json::array({Call(panel, "SettingsPanel", "SoundBtn")})),
                                            ButtonObject("Close", {0, -300}, json::array({Call(panel, "SettingsPanel", "close")}))}));
  // Inactive at load, so the Open button's call has to reach a component on an inactive object and
  // show it.
  panel_object["active"] = false;
  return {{"objects",
           json::array({EventSystemObject(),
                        {{"name", "Sound"},
                         {"components", json::array({{{"type", "AudioSource"}, {"play_on_awake", false}},
                                                     {{"type", "SoundManager"}, {"BgSound", Ref("Sound", "AudioSource")},
                                                      {"OneShotSound", Ref("Sound", "AudioSource")}}})}},
                        CanvasWith(json::array({ButtonObject("Open", {0, -800}, json::array({Call(panel, "SettingsPanel", "showSettings")})),
                                                panel_object}))})}};
}

class SettingsPanelTest : public UiSceneTest {
 protected:
  // A test stores its switch values before calling this, because the panel takes its pictures from
  // them when it is enabled.
  void Open() {
    Load(SettingsScene());
    Frames(1);
    Click("Canvas/Open");
    Frames(1);  // the panel's first enable refreshes the buttons
  }
  // Looked up on each call, so it still reads the right component after a reload has replaced the
  // scene's objects.
  const std::string& VibSprite() { return Get<engine::Image>("Canvas/Settings/Vibration").sprite; }
  const std::string& MusicSprite() { return Get<engine::Image>("Canvas/Settings/Sound").sprite; }
  float MusicVolume() { return Get<engine::AudioSource>("Sound").Volume(); }
  // A toggle also records a Cancel call, so counting the raw list would overstate the pulses.
  std::vector<sim::VibratorCall> Pulses() {
    std::vector<sim::VibratorCall> out;
    for (const auto& c : sim::VibratorCalls())
      if (c.kind == sim::VibratorCall::Kind::Vibrate) out.push_back(c);
    return out;
  }
};

TEST_F(SettingsPanelTest, TheSettingsButtonShowsThePanelWithTheStoredSwitches) {
  // The two switches get different values, so a mix-up between them would show in the sprites.
  Prefs().SetInt("SoundVolume", 0);
  Prefs().SetInt("Vibration", 1);
  Open();
  EXPECT_TRUE(Active("Canvas/Settings"));
  EXPECT_EQ(VibSprite(), "vib_on");
  EXPECT_EQ(MusicSprite(), "music_off");
  EXPECT_EQ(MusicVolume(), 0.0f);
}

// What a stored vibration value shows, and what one tap on the toggle stores.
struct SwitchCase {
  // Becomes the test's name suffix, so it must be unique among the rows.
  const char* name;
  std::optional<int> stored;  // nullopt: never stored (the default)
  const char* shown;
  int after_tap;
};

class VibrationSwitch : public SettingsPanelTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(VibrationSwitch, ShowsOnOnlyForOneAndATapFlipsIt) {
  const SwitchCase& c = GetParam();
  // The default row leaves the key unset, which is not the same as storing 1 even though both show
  // "on".
  if (c.stored) Prefs().SetInt("Vibration", *c.stored);
  Open();
  EXPECT_EQ(VibSprite(), c.shown);
  Click("Canvas/Settings/Vibration");
  EXPECT_EQ(GameData::Vibration(), c.after_tap);
  EXPECT_EQ(VibSprite(), c.after_tap == 1 ? "vib_on" : "vib_off");
}

// Anything but 1 counts as off, and a tap on an off switch stores exactly 1. Flipping by 1 - value
// would fail here: 2 would become -1, and -1 would become 2.
INSTANTIATE_TEST_SUITE_P(Stored, VibrationSwitch,
                         testing::Values(SwitchCase{"On", 1, "vib_on", 0}, SwitchCase{"Off", 0, "vib_off", 1},
                                         SwitchCase{"Two", 2, "vib_off", 1}, SwitchCase{"Negative", -1, "vib_off", 1},
                                         SwitchCase{"Default", std::nullopt, "vib_on", 0}),
                         [](const testing::TestParamInfo<SwitchCase>& row) { return std::string(row.param.name); });

TEST_F(SettingsPanelTest, SoundOffSilencesTheMusicAtOnceAndPulsesOnlyWhileVibrationIsOn) {
  // Both rounds run in one test, and each stores its own values and loads the scene anew, so
  // nothing depends on the round before.
  for (const int vibration : {1, 0}) {
    SCOPED_TRACE(vibration);
    Prefs().SetInt("SoundVolume", 1);
    Prefs().SetInt("Vibration", vibration);
    Open();
    EXPECT_EQ(MusicVolume(), 1.0f);
    // Drops whatever was recorded up to here, so the first call seen below comes from the tap.
    sim::ClearVibratorCalls();

    Click("Canvas/Settings/Sound");
    EXPECT_EQ(GameData::SoundVolume(), 0);
    EXPECT_EQ(MusicSprite(), "music_off");
    EXPECT_EQ(MusicVolume(), 0.0f) << "in the same call, not on a later frame";
    const auto calls = sim::VibratorCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().kind, sim::VibratorCall::Kind::Cancel) << "a running pulse is cancelled first";
    const auto pulses = Pulses();
    if (vibration == 1) {
      ASSERT_EQ(pulses.size(), 1u);
      EXPECT_EQ(pulses[0].milliseconds, 50);
    } else {
      EXPECT_TRUE(pulses.empty());
    }

    // The second tap must restore the value, the picture and the volume, again with no frame in
    // between.
    Click("Canvas/Settings/Sound");
    EXPECT_EQ(GameData::SoundVolume(), 1);
    EXPECT_EQ(MusicSprite(), "music_on");
    EXPECT_EQ(MusicVolume(), 1.0f);
  }
}

TEST_F(SettingsPanelTest, SwitchesPersistAcrossASceneReload) {
  Prefs().SetInt("SoundVolume", 1);
  Prefs().SetInt("Vibration", 1);
  Open();
  Click("Canvas/Settings/Sound");
  Click("Canvas/Settings/Vibration");

  // The new scene has the panel inactive again, so it must be opened once more before its sprites
  // say anything about the stored values.
  Reload();
  Frames(1);
  Click("Canvas/Open");
  Frames(1);
  // -7 is a value the toggles don't store, so a missing key can't pass for a stored 0.
  EXPECT_EQ(Prefs().GetInt("SoundVolume", -7), 0);
  EXPECT_EQ(Prefs().GetInt("Vibration", -7), 0);
  EXPECT_EQ(MusicSprite(), "music_off");
  EXPECT_EQ(VibSprite(), "vib_off");
  EXPECT_EQ(MusicVolume(), 0.0f);

  // Only one switch is flipped before the second reload, which shows that they are stored
  // independently: vibration returns to on and the music stays off.
  Click("Canvas/Settings/Vibration");
  Reload();
  Frames(1);
  Click("Canvas/Open");
  Frames(1);
  EXPECT_EQ(VibSprite(), "vib_on");
  EXPECT_EQ(MusicSprite(), "music_off");
}

TEST_F(SettingsPanelTest, CloseHidesThePanelAndAsksForTheCrossButtonInterstitial) {
  Load(SettingsScene());
  // The hub comes with an interstitial ready; its network counts the shows checked below.
  AddHub(/*interstitial_ready=*/true, false);
  Frames(1);
  Click("Canvas/Open");
  Frames(1);
  Click("Canvas/Settings/Close");
  // Checked before time runs on: the panel closes at once and doesn't wait for the ad.
  EXPECT_FALSE(Active("Canvas/Settings"));
  Seconds(1.5f);  // the ad countdown
  EXPECT_EQ(network_->Count("ShowInterstitial"), 1);
  EXPECT_EQ(monetization::AnalyticsManager::PlacementName(), "CrossButton");
}

}  // namespace
}  // namespace game::ui_test
