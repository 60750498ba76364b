// Cash, keys, the key bar and the rewarded magnet on the real line and level flow.
#include <gtest/gtest.h>

#include "game/core/game_data.h"
#include "game/track/cash_pick.h"
#include "game/track/key_bar.h"
#include "game/track/magnet_controller.h"
#include "game/track/magnet_pickable.h"
#include "platform/engine/prefs.h"
#include "platform/engine/ui_graphic.h"
#include "tests/game/track/track_scene.h"

namespace game::track_test {
namespace {

// Sends the line of donuts past pickups lying on the track and checks what each contact pays,
// stores, shows or asks for. The fixture's constructor edits the scene description, adding a
// magnet timer bar and a three-slot key bar and wiring them to the runner's magnet and the level
// flow. Pickups and the stored key count are therefore set up before Load builds the scene.
// PressAndStart then sets the line moving and RunUntil waits, up to a limit, for a contact to
// show. The magnet is started either directly through Activate or by granting an ad's reward.
class Collectables : public TrackSceneTest {
 protected:
  Collectables() {
    // The magnet's timer bar on the game screen and a key bar with three slots.
    json bar = {{"name", "MagnetBar"},
                {"active", false},
                {"components", json::array({runner_test::StretchRect()})},
                {"children", json::array({{{"name", "Fill"},
                                           {"components", json::array({runner_test::StretchRect(),
                                                                       {{"type", "Image"}, {"image_type", "Filled"}}})}}})}};
    json slots = json::array();
    // Filled in step with the slots, so entry 1 refers to K1, the slot the key pickup test expects
    // for a stored count of 1.
    json slot_refs = json::array();
    for (int i = 0; i < 3; ++i) {
      slots.push_back({{"name", "K" + std::to_string(i)}, {"components", json::array({runner_test::StretchRect()})}});
      slot_refs.push_back(Ref("Canvas/Play/KeyBar/K" + std::to_string(i)));
    }
    json key_bar = {{"name", "KeyBar"},
                    {"components", json::array({runner_test::StretchRect(), {{"type", "KeyBar"}, {"keys", slot_refs}}})},
                    {"children", slots}};
    // Runs over the scene before it is loaded. Assigning children to Play replaces its list, so
    // both bars have to go in together.
    for (json& o : scene["objects"]) {
      const std::string name = o.value("name", "");
      if (name == "Canvas")
        for (json& child : o["children"])
          if (child.value("name", "") == "Play") child["children"] = json::array({bar, key_bar});
      if (name == "Runner")
        o["overrides"]["Magnet:MagnetController"] = {
            {"MagneFillBar", Ref("Canvas/Play/MagnetBar")},
            {"MagneFillImg", {{"ref", "Canvas/Play/MagnetBar/Fill"}, {"component", "Image"}}}};
      if (name == "Game") {
        // Index 0 relies on the level flow being the first component listed on Game.
        o["components"][0]["m_Keybar"] = Ref("Canvas/Play/KeyBar");
        o["components"][0]["Key"] = "templates/track/key_icon";
      }
    }
  }
  engine::GameObject& Magnet() { return Object("Runner/Magnet"); }
  MagnetController& Controller() { return *Magnet().GetComponent<MagnetController>(); }
  engine::GameObject& Bar() { return Object("Canvas/Play/MagnetBar"); }
  float Fill() { return Object("Canvas/Play/MagnetBar/Fill").GetComponent<engine::Image>()->FillAmount(); }
  int LitSlots() {
    int n = 0;
    // Each true adds 1. ActiveSelf looks at the slot's own flag, so a hidden parent does not lower
    // the count.
    for (int i = 0; i < 3; ++i) n += Object("Canvas/Play/KeyBar/K" + std::to_string(i)).ActiveSelf();
    return n;
  }
};

// ---- Cash --------------------------------------------------------------------------------------

TEST_F(Collectables, CashInTheLinesLaneIsPaidOnceAndHidden) {
  Place("templates/track/cash", "Cash", kStart.x, 9);
  Load();
  Join(2);
  const int before = GameData::Coins();
  PressAndStart();
  ASSERT_TRUE(RunUntil([&] { return !Object("Cash").ActiveSelf(); }, 3));
  // RunUntil stops at the first contact; the extra second lets the two followers reach the same
  // spot, where a second payment would show.
  Seconds(1);
  EXPECT_EQ(GameData::Coins(), before + Object("Cash").GetComponent<CashPick>()->value) << "once for three donuts";
}

TEST_F(Collectables, CashBesideTheLaneIsOnlyCollectedWithTheMagnet) {
  for (bool magnet : {false, true}) {
    SCOPED_TRACE(magnet ? "with the magnet" : "without");
    // Both lie at x -1.8, beside the lane, but at z 12 and 30, which leaves room to turn the
    // magnet on between them.
    Place("templates/track/cash", magnet ? "Pulled" : "Missed", -1.8f, magnet ? 30.0f : 12.0f);
  }
  Load();
  const int before = GameData::Coins();
  PressAndStart();
  // Waiting for z 14 makes sure the main donut has passed the cash at 12 before the magnet is on.
  ASSERT_TRUE(RunUntil([&] { return Main().Xform().Position().z > 14; }, 3));
  EXPECT_TRUE(Object("Missed").ActiveSelf());
  EXPECT_EQ(GameData::Coins(), before);
  Controller().Activate();
  ASSERT_TRUE(RunUntil([&] { return !Object("Pulled").ActiveSelf(); }, 5));
  EXPECT_EQ(GameData::Coins(), before + 20);
}

TEST_F(Collectables, TheMagnetPullsCashToWhereTheRunnerWasAtTheContact) {
  Place("templates/track/cash", "Cash", -1.8f, 20);
  Load();
  PressAndStart();
  Controller().Activate();
  Line().MakeCakeUntouchable(5);  // nothing of the line collects it on its way
  engine::GameObject& cash = Object("Cash");
  const glm::vec3 lying = cash.Xform().Position();
  glm::vec3 runner_at_contact{0};
  ASSERT_TRUE(RunUntil([&] {
    // Overwritten at every check, so when the cash is first seen to have moved this holds the
    // runner's position from that same check.
    runner_at_contact = RunnerPosition();
    return cash.Xform().Position() != lying;
  }, 4));
  Seconds(0.6f);
  const glm::vec3 landed = cash.Xform().Position();
  EXPECT_NEAR(landed.x, runner_at_contact.x, 0.05f);
  // Within the frame or two around the contact (0.1 units a frame).
  EXPECT_NEAR(landed.z, runner_at_contact.z, 0.25f) << "the target is taken at the contact";
  EXPECT_FLOAT_EQ(landed.y, lying.y) << "along the track";
  // Cash that kept following the runner would end up level with it; here the runner must be more
  // than one unit ahead.
  EXPECT_LT(landed.z, RunnerPosition().z - 1) << "not following the runner";
}

// ---- Keys --------------------------------------------------------------------------------------

class KeyBarSlots : public Collectables, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(KeyBarSlots, LightOneSlotPerStoredKeyUpToThree) {
  const auto [stored, lit] = GetParam();
  // Stored before Load and before the game screen is shown, so the bar reads it when it is made.
  engine.GetPrefs().SetInt("KeyVal", stored);
  Load();
  Object("Canvas/Play").SetActive(true);  // the bar is made with the game screen
  EXPECT_EQ(LitSlots(), lit);
}

// 4 is the first count beyond the slots. 2000000000 still fits an int and must light three slots
// like any other large count.
INSTANTIATE_TEST_SUITE_P(Stored, KeyBarSlots,
                         testing::Values(std::pair{0, 0}, std::pair{1, 1}, std::pair{3, 3}, std::pair{4, 3},
                                         std::pair{2000000000, 3}));

TEST_F(Collectables, TheLevelFlowRelightsTheBarThroughItsSlotsAndTheBarHidesOnRequest) {
  Load();
  Object("Canvas/Play").SetActive(true);
  EXPECT_EQ(LitSlots(), 0);
  // Goes through the level flow instead of calling the bar, which also tests the m_Keybar
  // reference set by the fixture.
  GameManager::Instance()->SetKeys(2);
  EXPECT_EQ(LitSlots(), 2);
  auto& bar = *Object("Canvas/Play/KeyBar").GetComponent<KeyBar>();
  bar.HideWithDelay(0.5f);
  Seconds(0.4f);
  EXPECT_TRUE(bar.Owner().ActiveSelf());
  Seconds(0.2f);
  EXPECT_FALSE(bar.Owner().ActiveSelf());
}

// The key appears on the game screen, flies to the slot of the stored count, then counts and hides;
// the bar hides a second later.
TEST_F(Collectables, AKeyPickupFliesToTheNextSlotAndCountsOnce) {
  // With one key stored, K0 is taken and the next slot is index 1, so the icon must land on K1 and
  // the count must become 2.
  engine.GetPrefs().SetInt("KeyVal", 1);
  Place("templates/track/key", "Key", kStart.x, 9);
  Load();
  Join(1);
  PressAndStart();
  ASSERT_TRUE(RunUntil([&] { return !Object("Key").ActiveSelf(); }, 3));
  engine::Transform& screen = Object("Canvas/Play").Xform();
  std::vector<engine::Transform*> icons;
  // The icon is created during play, so it is found by name among the screen's children. Its
  // pointer is used after the flight, which works because the icon is hidden, not destroyed.
  for (engine::Transform* child : screen.Children())
    if (child->Owner().Name() == "KeyIcon") icons.push_back(child);
  ASSERT_EQ(icons.size(), 1u) << "one key for two donuts";
  EXPECT_EQ(icons[0]->Position(), screen.Position()) << "it appears on the game screen";
  const glm::vec3 slot = Object("Canvas/Play/KeyBar/K1").Xform().Position();

  ASSERT_TRUE(RunUntil([&] { return !icons[0]->Owner().ActiveSelf(); }, 2)) << "it hides once it has arrived";
  EXPECT_LT(glm::distance(icons[0]->Position(), slot), 1e-3f) << "at the slot of the stored count";
  EXPECT_EQ(engine.GetPrefs().GetInt("KeyVal", 0), 2);
  EXPECT_TRUE(Object("Canvas/Play/KeyBar").ActiveSelf());
  Seconds(1.1f);
  EXPECT_FALSE(Object("Canvas/Play/KeyBar").ActiveSelf()) << "the bar hides a second later";
  // Read again after the bar has gone, to catch a second count arriving late.
  EXPECT_EQ(engine.GetPrefs().GetInt("KeyVal", 0), 2);
}

// ---- Magnet ------------------------------------------------------------------------------------

TEST_F(Collectables, TheMagnetPickupAsksForOneAdAndOnlyTheRewardTurnsTheMagnetOn) {
  Place("templates/track/magnet", "TrackMagnet", kStart.x, 9);
  Load();
  AddAds(true);
  Join(2);
  auto& pickup = *Object("TrackMagnet").GetComponent<Magnet_Pickable>();
  PressAndStart();
  // The first touch switches the pickup's collider off, which keeps the two followers from asking
  // for further ads.
  ASSERT_TRUE(RunUntil([&] { return !pickup.col->Enabled(); }, 3));
  UntilAdAsked();
  // The pickup lies at z 9; at 11 the main donut is two units past it, and the request count must
  // still be 1.
  ASSERT_TRUE(RunUntil([&] { return Main().Xform().Position().z > 11; }, 4)) << "the whole line passes";
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 1);
  EXPECT_FALSE(Magnet().ActiveSelf()) << "no reward yet";
  EXPECT_TRUE(pickup.MagnetObj->ActiveSelf());

  hub_->InvokeReward();
  Frames(2);
  EXPECT_TRUE(Magnet().ActiveSelf());
  EXPECT_TRUE(Bar().ActiveSelf());
  EXPECT_FALSE(pickup.MagnetObj->ActiveSelf());
}

TEST_F(Collectables, WithoutAVideoTheMagnetStaysOnTheTrackButCannotBeTouchedAgain) {
  Place("templates/track/magnet", "TrackMagnet", kStart.x, 9);
  Load();
  AddAds(false);
  auto& pickup = *Object("TrackMagnet").GetComponent<Magnet_Pickable>();
  PressAndStart();
  ASSERT_TRUE(RunUntil([&] { return Main().Xform().Position().z > 11; }, 3));
  EXPECT_FALSE(pickup.col->Enabled());
  EXPECT_TRUE(pickup.MagnetObj->ActiveSelf());
  EXPECT_FALSE(Magnet().ActiveSelf());
  // The touch uses up the collider even though no video was ready, and no request reaches the
  // network.
  EXPECT_EQ(network_->Count("ShowRewardedAd"), 0);
}

TEST_F(Collectables, TheMagnetsBarEmptiesOverItsTimeThenMagnetAndBarDisappear) {
  Load();
  MagnetController& magnet = Controller();
  // The fractions below rest on this value: 10 s of 20 leave 0.5, and 19.8 s leave 0.2 / 20 =
  // 0.01, under the 0.02 limit.
  ASSERT_FLOAT_EQ(magnet.TotalTime, 20);
  magnet.Activate();
  Frames(1);
  EXPECT_TRUE(Bar().ActiveSelf());
  EXPECT_NEAR(Fill(), 1, 0.01f);
  Seconds(10);
  EXPECT_NEAR(Fill(), 0.5f, 0.01f);
  EXPECT_NEAR(magnet.Timer(), 10, 0.1f);
  Seconds(9.8f);
  EXPECT_TRUE(Magnet().ActiveSelf());
  EXPECT_LT(Fill(), 0.02f);
  // This brings the total to about 20.1 s, just past the end.
  Seconds(0.3f);
  EXPECT_FALSE(Magnet().ActiveSelf());
  EXPECT_FALSE(Bar().ActiveSelf());
}

TEST_F(Collectables, ASecondMagnetWhileTheFirstRunsStartsTheTimeAgain) {
  Load();
  MagnetController& magnet = Controller();
  magnet.Activate();
  Seconds(15);
  magnet.Activate();
  Frames(1);
  EXPECT_NEAR(Fill(), 1, 0.01f);
  // 30 s after the first start but only 15 s after the second, so a magnet that had kept its first
  // end time would be off by now.
  Seconds(15);
  EXPECT_TRUE(Magnet().ActiveSelf()) << "20 s from the second one";
  // About 20.2 s after the second start. Had the new time been added to the 5 s left over, the
  // magnet would run for 25 s and still be on.
  Seconds(5.2f);
  EXPECT_FALSE(Magnet().ActiveSelf());
}

}  // namespace
}  // namespace game::track_test
