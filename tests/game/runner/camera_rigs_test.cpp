// The camera rigs: the line camera's placement rules and, on the shipped rig, its following of the
// line while the runner runs; the step-back rig's runner follow, screen-shape offset and distance
// curve; the narrow-screen pull-back by aspect; the far-view opening in real time; labels facing
// the main camera.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "game/runner/cam_step_back.h"
#include "game/runner/going_cam_far_view.h"
#include "game/runner/height_adjust.h"
#include "game/runner/look_at_camera.h"
#include "platform/engine/camera.h"
#include "tests/game/runner/line_scene.h"

namespace game::runner_test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A bare engine for the rigs that need no scene.
class RigTest : public ::testing::Test {
 protected:
  // The engine owns the object, so tests hold plain references. The position is set before a test
  // adds components, which lets a component that reads its placement when added see the right one.
  engine::GameObject& Make(const std::string& name, const glm::vec3& at = glm::vec3(0)) {
    engine::GameObject& o = engine.CreateObject(name);
    o.Xform().SetPosition(at);
    return o;
  }
  // Call this before adding a component that depends on the screen shape: ScreenShape reads the
  // corrected values straight after AddComponent, without running a frame.
  void SetScreen(int w, int h) {
    engine.GetScreen().width = w;
    engine.GetScreen().height = h;
  }
  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
  // GoogleTest builds a new fixture for each test and each parameter row, so no object, screen
  // size or time scale carries over.
  engine::Engine engine;
};

// ---- CakeFollow --------------------------------------------------------------------------------

struct FollowCase {
  const char* name;
  bool automatic, exclude_x;
  bool by_runner;  // follow() called (else only the frames' own update)
  bool moves;
  // The sum of target and offset is scaled: (2 + 0) * 0.5 = 1, or (2 + 0) * 0.2 = 0.4 when
  // automatic mode and ExcludeX are both on. The row that does not move leaves this 0 unread.
  float x;         // expected rig x for a target at (2, 1, 10) and offset (0, 5, -8)
};

// GoogleTest prints a parameter through PrintTo; without it a failing row would be shown as raw
// bytes.
void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class CakeFollowRule : public RigTest, public testing::WithParamInterface<FollowCase> {};

TEST_P(CakeFollowRule, PlacesTheRigAtTheTargetPlusOffsetWithTheSidewaysMoveReduced) {
  const FollowCase& c = GetParam();
  engine::GameObject& target = Make("Target", {2, 1, 10});
  engine::GameObject& rig = Make("Rig", {7, 7, 7});
  CakeFollow& follow = rig.AddComponent<CakeFollow>();
  follow.Target = &target;
  follow.offset = {0, 5, -8};
  follow.Auto = c.automatic;
  follow.ExcludeX = c.exclude_x;
  if (c.by_runner) follow.follow();
  // This also holds for the row that has just called follow(): in automatic mode that call leaves
  // the rig alone, and the move comes with the next frame.
  if (c.automatic) {
    EXPECT_EQ(rig.Xform().Position(), glm::vec3(7, 7, 7)) << "automatic mode moves after the frame";
  }
  Frames(1);
  if (!c.moves) {
    EXPECT_EQ(rig.Xform().Position(), glm::vec3(7, 7, 7));
    return;
  }
  // Only x is reduced. In each moving row y is 1 + 5 = 6 and z is 10 - 8 = 2.
  EXPECT_NEAR(glm::length(rig.Xform().Position() - glm::vec3(c.x, 6, 2)), 0, 1e-5f);
  // Exact equality: the rig lands on desirPos within the one frame, with no easing towards it.
  EXPECT_EQ(follow.desirPos, rig.Xform().Position());
}

// ExcludeX changes the result only together with Auto; a rig driven by the runner halves x either
// way. The second and fifth rows differ in who drives the rig and so end at 1 and 0.4.
INSTANTIATE_TEST_SUITE_P(
    Modes, CakeFollowRule,
    testing::Values(FollowCase{"DrivenByTheRunner", false, false, true, true, 1.0f},
                    FollowCase{"DrivenExcludeXStillHalves", false, true, true, true, 1.0f},
                    FollowCase{"NotDrivenStaysPut", false, false, false, false, 0},
                    FollowCase{"AutoHalves", true, false, false, true, 1.0f},
                    FollowCase{"AutoExcludeXTakesAFifth", true, true, false, true, 0.4f},
                    FollowCase{"AutoIgnoresTheRunner", true, true, true, true, 0.4f}),
    [](const testing::TestParamInfo<FollowCase>& row) { return std::string(row.param.name); });

TEST_F(RigTest, QuickFollowPlacesAtOnceEvenInAutomaticModeAndNoTargetLeavesTheRig) {
  engine::GameObject& target = Make("Target", {2, 0, 0});
  engine::GameObject& rig = Make("Rig", {9, 9, 9});
  CakeFollow& follow = rig.AddComponent<CakeFollow>();
  follow.Auto = true;
  follow.offset = {2, 0, 0};
  follow.QuickFollow();
  EXPECT_EQ(rig.Xform().Position(), glm::vec3(9, 9, 9)) << "no target yet";
  follow.Target = &target;
  // The offset is halved along with the target: (2 + 2) * 0.5 = 2. Halving only the target's x
  // would give 3. No frame runs here, so the placement comes from the call itself.
  follow.QuickFollow();
  EXPECT_EQ(rig.Xform().Position(), glm::vec3(2, 0, 0));
}

// The shipped line cameras on the shipped runner.
using LineCameraRig = LineSceneTest;

TEST_F(LineCameraRig, TheRunningCameraFollowsTheLinesDonutWithHalfItsSidewaysMove) {
  LoadLine();
  Join(2);
  auto* brain = Object("Main Camera").GetComponent<rig::CameraBrain>();
  ASSERT_NE(brain, nullptr);
  EXPECT_EQ(brain->ActiveVirtualCamera(), Object("MenuCamera").GetComponent<rig::VirtualCamera>())
      << "before the run the menu camera";
  EXPECT_FALSE(Object("LineCameras/CakeCamera").ActiveSelf());
  float x = PressAndStart();
  engine::GameObject& cake_camera = Object("LineCameras/CakeCamera");
  EXPECT_EQ(brain->ActiveVirtualCamera(), cake_camera.GetComponent<rig::VirtualCamera>());
  const glm::vec3 offset = cake_camera.GetComponent<CakeFollow>()->offset;
  // The drag advances for the first 10 frames and then rests, so the rule is checked both while x
  // changes and afterwards. The check comes after each single frame, so a camera that trailed the
  // donut by a frame would fail it.
  for (int f = 0; f < 40; ++f) {
    if (f < 10) Move(x += 30);
    Frames(1);
    const glm::vec3 t = Pos(Main());
    const glm::vec3 expected{(t.x + offset.x) * 0.5f, t.y + offset.y, t.z + offset.z};
    ASSERT_NEAR(glm::length(cake_camera.Xform().Position() - expected), 0, 1e-4f) << "frame " << f;
  }
  // Without a real sideways move the halved x above would have been tested only around the
  // starting place.
  EXPECT_GT(Pos(Main()).x, kStart.x + 0.3f);
  Runner().CanMoveForword = false;  // the ending takes over the camera
  // The comparison below is exact, so any further follow step would show. With CanMoveForword off
  // the rig stays where its last step left it, free for something else to move.
  const glm::vec3 left = cake_camera.Xform().Position();
  Seconds(0.5f);
  EXPECT_EQ(cake_camera.Xform().Position(), left);
}

// ---- CamStepBack -------------------------------------------------------------------------------

TEST_F(LineCameraRig, TheMenuRigKeepsItsCreationOffsetFromTheRunnerUnderItsNewParent) {
  LoadLine();
  engine::GameObject& menu = Object("MenuCamera");  // re-parented to the scene root
  CamStepBack* step = menu.GetComponent<CamStepBack>();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(menu.Xform().Parent(), nullptr);
  EXPECT_EQ(step->Target(), &Runner().Owner());
  // The offset is the rig's authored place (0, 6, -8) minus the runner's start, and it must
  // survive the change of parent. The rig is at the scene root, so its position can be compared
  // with the runner's without a parent's transform in between.
  EXPECT_NEAR(glm::length(step->followOffset - (glm::vec3(0, 6, -8) - kStart)), 0, 1e-5f)
      << "the authored rig against the runner where it was placed";
  PressAndStart();
  // Unlike the line camera, this rig takes the runner's full sideways move: the whole offset is
  // added and nothing is halved.
  for (int f = 0; f < 20; ++f) {
    Frames(1);
    ASSERT_NEAR(glm::length(menu.Xform().Position() - (RunnerPosition() + step->followOffset)), 0, 1e-4f);
  }
}

struct StepCase {
  float steps;
  // Steps divided by five and held within 0..1: 1 step reads at 0.2 and 2.5 at 0.5, while 9 stops
  // at 1 and -2 at 0.
  float curve_at;  // where the curve is read
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.steps << " steps"; }

class CamStepBackCurve : public RigTest, public testing::WithParamInterface<StepCase> {};

TEST_P(CamStepBackCurve, StepsBackAlongTheRigsViewByTheCurve) {
  const StepCase& c = GetParam();
  engine::GameObject& rig = Make("Rig", {1, 2, 3});
  // Pitch and yaw together give the forward axis a part on x, y and z, so a wrong sign or factor
  // on one of them shows up.
  rig.Xform().SetRotation(engine::QuatFromEuler({30, 20, 0}));
  CamStepBack& step = rig.AddComponent<CamStepBack>();
  step.PosBehavior = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  step.SetpBack(c.steps);
  // The curve yields a share of the full distance of five, so the curve's shape changes the
  // distance but the step count only picks where it is read.
  const float s = step.PosBehavior.Evaluate(c.curve_at) * 5;
  const glm::vec3 f = rig.Xform().Forward();
  // The step goes against the view on x and z, while the vertical part is a third of what a
  // straight step back would give.
  EXPECT_NEAR(glm::length(step.DesirePos() - glm::vec3(-f.x * s, f.y * s / -3, -f.z * s)), 0, 1e-5f);
  EXPECT_EQ(rig.Xform().Position(), glm::vec3(1, 2, 3)) << "computed only";
}

INSTANTIATE_TEST_SUITE_P(Steps, CamStepBackCurve,
                         testing::Values(StepCase{0, 0}, StepCase{1, 0.2f}, StepCase{2.5f, 0.5f}, StepCase{4, 0.8f},
                                         StepCase{5, 1}, StepCase{9, 1}, StepCase{-2, 0}));

TEST_F(RigTest, TheStepBackDistanceIsFiveAtFiveStepsStraightBackAndDownTheView) {
  engine::GameObject& rig = Make("Rig");
  CamStepBack& step = rig.AddComponent<CamStepBack>();
  // With a linear curve five steps read 1, which gives a distance of 1 * 5 = 5. The unturned rig
  // looks along +z, so the step is (0, 0, -5).
  step.PosBehavior = engine::AnimationCurve::Linear(0, 0, 1, 1);
  step.SetpBack(5);
  EXPECT_NEAR(glm::length(step.DesirePos() - glm::vec3(0, 0, -5)), 0, 1e-5f);
  EXPECT_EQ(step.Target(), nullptr) << "without CanFollow the runner is not looked for";
}

// ---- Screen shape: CamStepBack's offset and HeightAdjust ---------------------------------------

struct AspectCase {
  const char* name;
  int w, h;
  // For 1080 x 1920 this is 0.5625 * 6.6666665 - 5 = -1.25. It reaches 0 at 3:4, so wider screens
  // get no correction.
  float height_adjust_z;  // w / h x 6.6666665 - 5, within -3..0
  // The smaller constant makes this one start later, below a ratio of 0.3: 500 x 2000 gives 0.25 *
  // 6.6666665 - 2 = -0.33333334.
  float step_back_z;      // w / h x 6.6666665 - 2, within -3..0
};

void PrintTo(const AspectCase& c, std::ostream* os) { *os << c.name << " " << c.w << "x" << c.h; }

class ScreenShape : public RigTest, public testing::WithParamInterface<AspectCase> {};

TEST_P(ScreenShape, NarrowScreensPullTheCameraBackNeverMoreThanThree) {
  const AspectCase& c = GetParam();
  SetScreen(c.w, c.h);
  engine::GameObject& cam = Make("VCam");
  cam.AddComponent<rig::VirtualCamera>();
  // The authored offset has to be in place before HeightAdjust is added, because HeightAdjust
  // keeps it as init() and adds its correction to it.
  cam.AddComponent<rig::CameraOffset>().offset = {0.5f, 1, -1};
  HeightAdjust& adjust = cam.AddComponent<HeightAdjust>();
  CamStepBack& step = cam.AddComponent<CamStepBack>();
  // Copied after both components were added; x and y must be untouched and z carries only
  // HeightAdjust's correction, since CamStepBack keeps its own in step.Offset.
  const glm::vec3 offset = cam.GetComponent<rig::CameraOffset>()->offset;
  EXPECT_NEAR(offset.z, -1 + c.height_adjust_z, 1e-4f);
  EXPECT_EQ(glm::vec2(offset), glm::vec2(0.5f, 1));
  EXPECT_EQ(adjust.init(), glm::vec3(0.5f, 1, -1));
  EXPECT_NEAR(step.Offset.z, c.step_back_z, 1e-4f);

  // Enabled again: the correction is not added twice.
  adjust.SetEnabled(false);
  // Correcting from the current offset instead of init() would move the camera again on each
  // enable: 9:20 would go from -3 to -5.
  adjust.SetEnabled(true);
  EXPECT_NEAR(cam.GetComponent<rig::CameraOffset>()->offset.z, -1 + c.height_adjust_z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Aspects, ScreenShape,
                         testing::Values(AspectCase{"Portrait9by16", 1080, 1920, -1.25f, 0},
                                         AspectCase{"Portrait9by20", 1080, 2400, -2, 0},
                                         AspectCase{"Tablet3by4", 1536, 2048, 0, 0},
                                         AspectCase{"Landscape", 1920, 1080, 0, 0},
                                         AspectCase{"VeryNarrow", 500, 2000, -3, -0.33333334f},
                                         AspectCase{"Sliver", 100, 2000, -3, -1.6666666f}),
                         [](const testing::TestParamInfo<AspectCase>& row) { return std::string(row.param.name); });

TEST_F(RigTest, HeightAdjustWithoutAnOffsetExtensionMovesNothing) {
  SetScreen(1080, 2400);
  engine::GameObject& cam = Make("VCam", {1, 2, 3});
  HeightAdjust& adjust = cam.AddComponent<HeightAdjust>();
  // The correction is still worked out, 0.45 * 6.6666665 - 5 = -2, but with no CameraOffset to
  // receive it the object itself must not move.
  EXPECT_NEAR(adjust.Offset().z, -2, 1e-4f);
  EXPECT_EQ(cam.Xform().Position(), glm::vec3(1, 2, 3));
}

// ---- GoingCamFarView ---------------------------------------------------------------------------

// Frames of 1/64 s keep the sums exact, so the last frame is known to the frame.
constexpr float kExactFrame = 1.0f / 64.0f;

TEST_F(RigTest, TheFarViewOpensOverTwoRealSecondsEvenWhileTheGameIsPaused) {
  engine::GameObject& cam = Make("VCam");
  rig::VirtualCamera& vcam = cam.AddComponent<rig::VirtualCamera>();
  vcam.lens.far_clip = 20;
  // A zero time scale stops game time, so progress can come only from unscaled time.
  engine.GetTime().time_scale = 0;
  cam.AddComponent<GoingCamFarView>();
  Frames(64, kExactFrame);
  // The clip plane moves evenly from its starting 20 to 50: after 64 / 64 = 1 s of 2 it has
  // covered half of the 30.
  EXPECT_FLOAT_EQ(vcam.lens.far_clip, 35) << "halfway after 1 s";
  Frames(63, kExactFrame);
  // After 127 of the 128 frames the value is about 49.77, so the next frame must be the one that
  // arrives.
  EXPECT_LT(vcam.lens.far_clip, 50);
  Frames(1, kExactFrame);
  EXPECT_FLOAT_EQ(vcam.lens.far_clip, 50) << "open after 2 s";
  // A value set from outside shows whether the component still writes: it would be pulled back to
  // 50 if it did.
  vcam.lens.far_clip = 80;
  Frames(10, kExactFrame);
  EXPECT_FLOAT_EQ(vcam.lens.far_clip, 80) << "over once it has reached the target";
}

TEST_F(RigTest, TheFarViewFollowsItsOwnDurationAndTargetAndRunsOnlyOnTheFirstEnable) {
  engine::GameObject& cam = Make("VCam");
  rig::VirtualCamera& vcam = cam.AddComponent<rig::VirtualCamera>();
  vcam.lens.far_clip = 100;
  // Deactivated before the component is added, so Duration and TargetFar can be set before the run
  // begins.
  cam.SetActive(false);
  GoingCamFarView& far = cam.AddComponent<GoingCamFarView>();
  far.Duration = 0.5f;
  far.TargetFar = 40;  // may also close the view
  Frames(5, kExactFrame);
  EXPECT_FLOAT_EQ(vcam.lens.far_clip, 100) << "not before it is enabled";
  cam.SetActive(true);
  Frames(16, kExactFrame);
  // Half of the 0.5 s is 16 frames: 100 - 60 / 2 = 70.
  EXPECT_FLOAT_EQ(vcam.lens.far_clip, 70);
  Frames(16, kExactFrame);
  EXPECT_FLOAT_EQ(vcam.lens.far_clip, 40);
  // Starting from 100 again, a second run would end at 40 within the 32 frames below.
  vcam.lens.far_clip = 100;
  cam.SetActive(false);
  cam.SetActive(true);
  Frames(32, kExactFrame);
  EXPECT_FLOAT_EQ(vcam.lens.far_clip, 100);
}

// ---- LookAtCamera ------------------------------------------------------------------------------

class LookAtCameraTest : public RigTest, public testing::WithParamInterface<glm::vec3> {};

TEST_P(LookAtCameraTest, TheLabelsForwardAxisPointsAtTheMainCamera) {
  engine::GameObject& camera = Make("Main Camera", {0, 6, -8});
  camera.SetTag("MainCamera");
  camera.AddComponent<engine::Camera>();
  engine::GameObject& label = Make("Label", {1, 1, 4});
  LookAtCamera& look = label.AddComponent<LookAtCamera>();
  // The camera is found as soon as the component is added, before any frame; moving it afterwards
  // shows that its current position is used.
  EXPECT_EQ(look.cam(), &camera);
  camera.Xform().SetPosition(GetParam());
  Frames(1);
  const glm::vec3 to_camera = glm::normalize(GetParam() - label.Xform().Position());
  // Both vectors have length one, so a dot product of 1 means they point the same way. Roll around
  // that axis is not checked.
  EXPECT_NEAR(glm::dot(label.Xform().Forward(), to_camera), 1, 1e-4f);
}

// The places lie on different sides of the label at (1, 1, 4): in front and above, level in z,
// straight behind it, and below.
INSTANTIATE_TEST_SUITE_P(CameraPlaces, LookAtCameraTest,
                         testing::Values(glm::vec3(0, 6, -8), glm::vec3(5, 2, 4), glm::vec3(1, 1, 20),
                                         glm::vec3(-3, -2, 0)));

// The lookup has to be repeated while no camera exists. Giving up after the first try would leave
// the label unturned once a camera appears.
TEST_F(RigTest, ALabelWithoutACameraWaitsForOne) {
  engine::GameObject& label = Make("Label", {1, 1, 4});
  const glm::quat before = label.Xform().Rotation();
  LookAtCamera& look = label.AddComponent<LookAtCamera>();
  Frames(2);
  EXPECT_EQ(look.cam(), nullptr);
  EXPECT_EQ(label.Xform().Rotation(), before);
  engine::GameObject& camera = Make("Main Camera", {1, 1, -6});
  camera.SetTag("MainCamera");
  camera.AddComponent<engine::Camera>();
  Frames(1);
  EXPECT_EQ(look.cam(), &camera);
  // The camera stands ten units along -z from the label at the same x and y, so the expected
  // direction is exactly (0, 0, -1).
  EXPECT_NEAR(glm::dot(label.Xform().Forward(), glm::vec3(0, 0, -1)), 1, 1e-4f);
}

}  // namespace
}  // namespace game::runner_test
