// The motion helpers' paths: MoveUi's curve-driven move after its delay (back to its start on a new
// enable), the key icon's flight into the key bar slot given by the stored key count, the tagged
// trigger's turn of Path, AutoRotate's spin and bob in scaled seconds and AutoMove's per-frame sway.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "game/core/game_manager.h"
#include "game/ui/auto_move.h"
#include "game/ui/auto_rotate.h"
#include "game/ui/move_to_wards.h"
#include "game/ui/move_ui.h"
#include "tests/game/core/core_scene.h"
#include "tests/game/ui/ui_scene.h"

namespace game::ui_test {
namespace {

// Compares axis by axis, so `tol` bounds each coordinate and not the distance between the points.
// A failure shows which axis is off, with `what` naming the step of the test.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}
// Same rotation (either sign of the quaternion).
void ExpectSameRotation(const glm::quat& a, const glm::quat& b, const std::string& what = "") {
  // For unit quaternions the dot product is the cosine of half the angle between the two
  // rotations, and q and -q are the same rotation, hence the absolute value. A slack of 1e-4 on
  // that cosine lets through a difference of about 1.6 degrees.
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f) << what;
}

class MotionTest : public UiSceneTest {};

// ---- MoveUi ---------------------------------------------------------------------------------------

json MoveUiScene(const json& curve) {
  // Mover is built inactive so that the test picks the moment of the enable, from which the 0.5 s
  // delay counts. `curve` goes into the component as given: either a name such as "linear" or an
  // array of keys.
  return {{"objects",
           json::array({{{"name", "Target"}, {"position", {10, 20, 0}}},
                        {{"name", "Mover"}, {"active", false}, {"position", {0, 0, 0}},
                         {"components", json::array({{{"type", "MoveUi"}, {"TargetPostion", Ref("Target")}, {"delay", 0.5}, {"curve", curve}}})}}})}};
}

TEST_F(MotionTest, MoveUiWaitsItsDelayThenFollowsTheCurveToTheTarget) {
  Load(MoveUiScene("linear"));
  engine::Transform& mover = Object("Mover").Xform();
  Object("Mover").SetActive(true);
  // 0.45 s ends inside the 0.5 s delay, so the mover must not have left its start yet.
  Seconds(0.45f);
  ExpectNear(mover.Position(), {0, 0, 0}, 1e-4f, "still during the delay");
  // This makes 1.0 s since the enable: 0.5 s of delay and half of a one-second move, so a linear
  // curve stands at 0.5 and the mover at half of (10, 20, 0).
  Seconds(0.55f);
  // Within a frame's share of the way (1/60 of 22 units).
  ExpectNear(mover.Position(), {5, 10, 0}, 0.4f, "halfway along a linear curve");
  // The target moves: the path aims at where it is now.
  Object("Target").Xform().SetPosition({-10, 20, 0});
  // 1.6 s since the enable, just past the 1.5 s that delay and move take together. The end has to
  // be the target's new place, so a path fixed when the move began would fail here.
  Seconds(0.6f);
  ExpectNear(mover.Position(), {-10, 20, 0}, 1e-3f, "ends on the target");
  Seconds(1);
  ExpectNear(mover.Position(), {-10, 20, 0}, 1e-3f, "and stays");

  // A new enable starts again from the remembered start.
  Object("Mover").SetActive(false);
  // No frame runs between this enable and the next check, so the return to the start has to happen
  // in the enable itself. If it waited for the first update, the mover would still be seen at its
  // old end.
  Object("Mover").SetActive(true);
  ExpectNear(mover.Position(), {0, 0, 0}, 1e-4f, "back at the start in the enable");
  Seconds(1.6f);
  ExpectNear(mover.Position(), {-10, 20, 0}, 1e-3f);
}

TEST_F(MotionTest, MoveUiDoesNotClampTheCurve) {
  // Rises to 2 at t = 1: the move ends twice as far as the target.
  Load(MoveUiScene(json::array({{0, 0, 2, 2}, {1, 2, 2, 2}})));
  // Each key holds time, value and the slopes on its two sides, so these two keys make a straight
  // line from 0 to 2. At its end the offset is 2 * (10, 20, 0) = (20, 40, 0); a clamped curve
  // would stop at (10, 20, 0).
  Object("Mover").SetActive(true);
  Seconds(2);
  ExpectNear(Object("Mover").Xform().Position(), {20, 40, 0}, 1e-3f);
}

// ---- Key icon -------------------------------------------------------------------------------------

class KeyFlight : public core_test::CoreSceneTest, public testing::WithParamInterface<std::pair<int, int>> {};

// Frames are counted from the load: the icon waits 0.1 s, flies for 1 s and lands at about frame
// 66, and the bar hides about 60 frames after that. The checks at frames 5, 37, 71, 121 and 136
// lie on both sides of these moments, so a change to either time means counting them again.
TEST_P(KeyFlight, FliesToTheSlotOfTheKeyCountThenCountsItAndLetsTheBarHide) {
  const auto [keys, slot] = GetParam();
  // Slots at distinct places; the bar starts hidden.
  json& ui = scene["objects"][2]["children"];
  // The scene description is edited before Load builds objects from it. The slots get x = 0, 100
  // and 200 so that the icon's end point tells which one was chosen.
  for (json& child : ui)
    if (child["name"] == "Keys") {
      child["active"] = false;
      for (int k = 0; k < 3; ++k) child["children"][k]["position"] = {100.0 * k, 50, 0};
    }
  scene["objects"].push_back({{"name", "KeyIcon"}, {"position", {0, -300, 0}}, {"components", json::array({{{"type", "MoveToWards"}}})}});
  // The count is stored before the load, so the icon finds it when it appears and can pick its
  // slot from it.
  Prefs().SetInt("KeyVal", keys);
  Load();
  Frames(1);
  EXPECT_TRUE(Active("UI/Keys")) << "the bar shows when the key appears";
  engine::Transform& icon = Object("KeyIcon").Xform();
  const glm::vec3 target(100.0f * static_cast<float>(slot), 50, 0);
  Frames(4);
  ExpectNear(icon.Position(), {0, -300, 0}, 1e-4f, "waits 0.1 s");
  Frames(32);  // 0.6 s since it appeared
  // Within a frame's share of the way (1/60 of up to 420 units).
  ExpectNear(icon.Position(), glm::mix(glm::vec3(0, -300, 0), target, 0.5f), 8, "halfway at 0.6 s");
  // At half of the flight the count is still the old one: the key is added on landing, not when
  // the icon appears.
  EXPECT_EQ(Manager().Keys(), keys);
  Frames(34);
  EXPECT_EQ(Manager().Keys(), keys + 1);
  EXPECT_FALSE(Active("KeyIcon"));
  ExpectNear(icon.Position(), target, 1e-3f, "ended on the slot");
  // Frame 121 is about 2.02 s, still short of the 2.1 s at which the bar hides; the 15 frames
  // after it lead past that moment.
  Frames(50);
  EXPECT_TRUE(Active("UI/Keys")) << "the bar hides itself a second after the key lands";
  Frames(15);
  EXPECT_FALSE(Active("UI/Keys"));
}

// Each pair is a stored count and the slot expected for it. The slot is the count held to 0..2, so
// 5 goes to the last slot and -3 to the first, while the count itself still goes up by one from
// its stored value, as from -3 to -2.
INSTANTIATE_TEST_SUITE_P(Counts, KeyFlight,
                         testing::Values(std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}, std::pair{5, 2}, std::pair{-3, 0}));

// ---- Rotator ----------------------------------------------------------------------------------------

json RotatorScene(const std::string& visitor_tag) {
  // The visitor is kinematic and has no gravity, so it moves only when a test places it. It starts
  // 10 units from the gate's trigger, well clear of it, and Path starts rotated so that the turn
  // can be measured. The gate reacts to the tag "Player"; `visitor_tag` decides whether the
  // visitor matches.
  return {{"objects",
           json::array({{{"name", "Gate"}, {"position", {0, 0, 5}},
                         {"components", json::array({{{"type", "BoxCollider"}, {"is_trigger", true}, {"size", {2, 2, 2}}},
                                                     {{"type", "Rotator"}, {"Path", Ref("Path")}, {"m_transform", Ref("Goal")}, {"m_tag", "Player"}, {"Duration", 2}}})}},
                        {{"name", "Path"}, {"position", {1, 2, 3}}, {"rotation", {0, 90, 30}}},
                        {{"name", "Goal"}, {"position", {11, 2, -7}}},
                        {{"name", "Visitor"}, {"tag", visitor_tag}, {"position", {0, 0, -5}},
                         {"components", json::array({{{"type", "BoxCollider"}, {"size", {1, 1, 1}}},
                                                     {{"type", "Rigidbody"}, {"is_kinematic", true}, {"use_gravity", false}}})}}})}};
}

TEST_F(MotionTest, ATaggedEntryTurnsPathStraightAndMovesItOntoTheGoal) {
  Load(RotatorScene("Player"));
  Frames(2);
  // Read before the entry, because the turn changes this rotation and the halfway check needs the
  // one it started from.
  const glm::quat start = Object("Path").Xform().Rotation();
  Object("Visitor").Xform().SetPosition({0, 0, 5});
  // Until the physics step sees the contact and the turn starts.
  int frames = 0;
  while (Object("Path").Xform().Position() == glm::vec3(1, 2, 3) && frames++ < 10) Frames(1);
  // When the loop gives up, the last post-increment leaves `frames` at 11. A turn that starts
  // within nine frames leaves the number of frames it took and passes.
  ASSERT_LT(frames, 10) << "the entry started nothing";
  // The loop above stopped on the first frame that moved Path, so one frame of the turn has
  // already passed. Taking it off puts the check at 1 s of the 2 s Duration, where the position is
  // the mean of (1, 2, 3) and (11, 2, -7).
  Seconds(1 - kFrame);
  ExpectNear(Object("Path").Xform().Position(), {6, 2, -2}, 0.2f, "halfway at 1 s of 2");
  ExpectSameRotation(Object("Path").Xform().Rotation(), glm::slerp(start, glm::quat(1, 0, 0, 0), 0.5f), "half turned");
  Seconds(1.2f);
  ExpectNear(Object("Path").Xform().Position(), {11, 2, -7}, 1e-3f);
  ExpectSameRotation(Object("Path").Xform().Rotation(), glm::quat(1, 0, 0, 0), "no rotation at the end");
  // Two seconds are about 120 frames, so a count above 100 needs a line on nearly every frame of
  // the turn and still leaves room for a few frames more or less.
  EXPECT_GT(LinesWith("ui", "Rotation: ", engine::LogLevel::Error), 100);
}

TEST_F(MotionTest, AnEntryWithAnotherTagTurnsNothing) {
  Load(RotatorScene("Untagged"));
  Frames(2);
  Object("Visitor").Xform().SetPosition({0, 0, 5});
  // Longer than the 2 s Duration, so a turn started by mistake would have carried Path all the way
  // to the goal by now.
  Seconds(3);
  ExpectNear(Object("Path").Xform().Position(), {1, 2, 3}, 1e-5f);
  EXPECT_EQ(LinesWith("ui", "Rotation: ", engine::LogLevel::Error), 0);
}

// ---- AutoRotate and AutoMove --------------------------------------------------------------------------

struct SpinCase {
  const char* name;
  glm::vec3 axis;
  float seconds;
  // Each angle is the axis value times the seconds: -200 * 2.5 = -500 about Z. With several axes
  // the angles have to add up one by one, as (10, 20, 30) over 2 s gives (20, 40, 60); small turns
  // multiplied together frame by frame would end in another rotation.
  glm::vec3 expected_euler;  // from no rotation
};

class AutoRotateSpin : public MotionTest, public testing::WithParamInterface<SpinCase> {};

TEST_P(AutoRotateSpin, TurnsByAxisDegreesPerScaledSecond) {
  const SpinCase& c = GetParam();
  Load({{"objects", json::array({{{"name", "Spinner"}, {"position", {1, 2, 3}},
                                  {"components", json::array({{{"type", "AutoRotate"}, {"Axis", {c.axis.x, c.axis.y, c.axis.z}}}})}}})}});
  // Rounded to the nearest whole frame, since a plain cast could lose one when the division comes
  // out just below it. 2.5 s become 150 frames.
  const int frames = static_cast<int>(std::lround(c.seconds / kFrame));
  Frames(frames);
  ExpectSameRotation(Object("Spinner").Xform().Rotation(), engine::QuatFromEuler(c.expected_euler), c.name);
  ExpectNear(Object("Spinner").Xform().Position(), {1, 2, 3}, 1e-6f, "no bob without UpDown");
}

INSTANTIATE_TEST_SUITE_P(Axes, AutoRotateSpin,
                         testing::Values(SpinCase{"AboutY", {0, 90, 0}, 1, {0, 90, 0}},
                                         SpinCase{"PastNinetyAboutX", {120, 0, 0}, 1, {120, 0, 0}},
                                         SpinCase{"FullTurnsAboutZ", {0, 0, -200}, 2.5f, {0, 0, -500}},
                                         SpinCase{"AllAxes", {10, 20, 30}, 2, {20, 40, 60}}),
                         [](const testing::TestParamInfo<SpinCase>& row) { return std::string(row.param.name); });

TEST_F(MotionTest, AutoRotateBobsItsHeightByTheCurveOfGameTimeOverFive) {
  // behavior(t) = 3 t: the height rises by t / 5 above the start.
  Load({{"objects", json::array({{{"name", "Bob"}, {"position", {4, 1, -2}},
                                  {"components", json::array({{{"type", "AutoRotate"}, {"UpDown", true}, {"behavior", json::array({{0, 0, 3, 3}, {100, 300, 3, 3}})}}})}}})}});
  for (int i = 0; i < 3; ++i) {
    Seconds(1);
    // The height is compared with the scene's own clock and not with the loop counter, so time
    // that passed before the first check does no harm. At t = 2 the height should be 1 + 2 / 5 =
    // 1.4.
    const auto t = static_cast<float>(Now());
    ExpectNear(Object("Bob").Xform().Position(), {4, 1 + t / 5, -2}, 1e-3f);
  }
}

struct SwayCase {
  float dt;
  int frames;
};

class AutoMoveSway : public MotionTest, public testing::WithParamInterface<SwayCase> {};

TEST_P(AutoMoveSway, AdvancesEachPhaseOncePerFrameWhateverTheFrameTime) {
  const SwayCase& c = GetParam();
  // Only the Y amplitude and the Z velocity are set. The amplitude of 3 on X and Z and the step of
  // 0.08 on X and Y in the expected position are the component's defaults, so changing a default
  // breaks this test.
  Load({{"objects", json::array({{{"name", "Sway"}, {"position", {1, 2, 3}},
                                  {"components", json::array({{{"type", "AutoMove"}, {"m_AmplitudeY", 0.5}, {"m_VelocityZ", 0.2}}})}}})}});
  Frames(c.frames, c.dt);
  // The object's first frame is its Start frame, where update already runs.
  const float n = static_cast<float>(c.frames);
  ExpectNear(Object("Sway").Xform().Position(),
             {1 + 3 * std::sin(0.08f * n), 2 + 0.5f * std::sin(0.08f * n), 3 + 3 * std::sin(0.2f * n)}, 1e-4f);
}

// The first two rows differ only in frame time and must end in the same place: after 10 frames x
// is 1 + 3 * sin(0.8), about 3.15, at either rate. With 47 frames the X and Y phase is 3.76, past
// half a circle, so the sway has crossed to the other side of the start.
INSTANTIATE_TEST_SUITE_P(Frames, AutoMoveSway,
                         testing::Values(SwayCase{1.0f / 60, 10}, SwayCase{1.0f / 30, 10}, SwayCase{1.0f / 60, 47}));

}  // namespace
}  // namespace game::ui_test
