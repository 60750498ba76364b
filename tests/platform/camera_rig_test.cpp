// The camera brain: which virtual camera is live, the blend between the old pose and the new one,
// cuts, fall-back when the live camera goes away, follow offsets (world and target bound, damped),
// look-at aiming, the camera-space offset extension and the registered content fields.
#include "platform/camera_rig.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/content_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/render.h"  // RegisterRenderComponents
#include "platform/engine/camera.h"
#include "support/temp_dir.h"

namespace rig {
namespace {

// Drives a camera brain through a real engine and checks where the main camera ends up. The
// fixture builds the one main camera; a test adds virtual cameras, changes their priority, targets
// or active state, runs some frames and only then reads the result. That order matters, since the
// brain picks the live virtual camera and writes its pose and lens to the main camera during a
// frame. The last test builds a similar arrangement from scene JSON, so that the field names are
// covered too.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The engine holds the objects, while camera_ and brain_ are plain pointers to components on the
// same object. The brain therefore moves the very transform that camera_ sits on.
class CameraRigTest : public ::testing::Test {
 protected:
  CameraRigTest() {
    engine::GameObject& main = eng_.CreateObject("Main Camera");
    camera_ = &main.AddComponent<engine::Camera>();
    brain_ = &main.AddComponent<CameraBrain>();
  }

  // Priority and lens are set after the component has been added, so a test must run a frame
  // before it checks their effect. The returned reference lets it go on changing the camera.
  VirtualCamera& AddVirtual(const std::string& name, int priority, glm::vec3 position, float fov = 60) {
    engine::GameObject& o = eng_.CreateObject(name);
    o.Xform().SetPosition(position);
    auto& v = o.AddComponent<VirtualCamera>();
    v.priority = priority;
    v.lens.field_of_view = fov;
    return v;
  }
  // The default step of 1/8 s is exact in binary, so blend times add up without rounding: a
  // one-second blend is exactly 8 frames.
  void Frames(int n, float dt = 0.125f) {
    for (int i = 0; i < n; ++i) eng_.Frame(dt);
  }
  // Reads the main camera's transform, not that of a virtual camera, which may stand elsewhere
  // during a blend or with an offset.
  glm::vec3 CameraPosition() const { return brain_->Owner().Xform().Position(); }

  engine::Engine eng_;
  engine::Camera* camera_ = nullptr;
  CameraBrain* brain_ = nullptr;
};

TEST_F(CameraRigTest, HigherPriorityTakesOverWithAnEasedBlend) {
  brain_->default_blend = 1.0f;
  VirtualCamera& wide = AddVirtual("Wide", 10, {0, 0, 0}, 60);
  Frames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), &wide);
  EXPECT_FALSE(brain_->IsBlending()) << "the first camera cuts in";
  ExpectNear(CameraPosition(), {0, 0, 0});

  VirtualCamera& close = AddVirtual("Close", 20, {10, 0, 0}, 40);
  close.Xform().SetEulerAngles({0, 90, 0});
  // The frame that first sees the new camera already counts towards the blend: 2 + 2 + 4 frames of
  // 1/8 s make up the full second. At a quarter, a linear blend would stand at x = 2.5.
  Frames(2);  // a quarter of the blend
  EXPECT_EQ(brain_->ActiveVirtualCamera(), &close);
  EXPECT_TRUE(brain_->IsBlending());
  EXPECT_GT(CameraPosition().x, 0.0f);
  EXPECT_LT(CameraPosition().x, 2.5f) << "eased in: slower than linear at the start";

  Frames(2);  // halfway
  ExpectNear(CameraPosition(), {5, 0, 0});
  EXPECT_NEAR(camera_->field_of_view, 50.0f, 1e-4f);
  // The wide camera is unturned, so the angle of the blended rotation is the turn made so far:
  // half of 90 degrees.
  const float half_angle = glm::degrees(glm::angle(brain_->Owner().Xform().Rotation()));
  EXPECT_NEAR(half_angle, 45.0f, 1e-2f);

  Frames(4);  // the end
  EXPECT_FALSE(brain_->IsBlending());
  ExpectNear(CameraPosition(), {10, 0, 0});
  EXPECT_NEAR(camera_->field_of_view, 40.0f, 1e-5f);
  // A quaternion and its negative are the same rotation, so the sign of the dot product is dropped
  // before comparing with 1.
  EXPECT_NEAR(glm::abs(glm::dot(brain_->Owner().Xform().Rotation(), close.Xform().Rotation())), 1.0f, 1e-5f);
}

TEST_F(CameraRigTest, ZeroBlendCuts) {
  brain_->default_blend = 0;
  AddVirtual("Wide", 10, {0, 0, 0});
  Frames(1);
  VirtualCamera& close = AddVirtual("Close", 20, {10, 2, 0}, 30);
  close.lens.far_clip = 50;
  Frames(1);
  EXPECT_FALSE(brain_->IsBlending());
  ExpectNear(CameraPosition(), {10, 2, 0});
  // A cut copies the lens without any interpolation, so exact comparison is right here.
  EXPECT_EQ(camera_->field_of_view, 30.0f);
  EXPECT_EQ(camera_->far_clip, 50.0f);
}

TEST_F(CameraRigTest, DisablingTheLiveCameraFallsBackToTheNext) {
  brain_->default_blend = 0.5f;
  VirtualCamera& low = AddVirtual("Low", 5, {0, 0, 0});
  VirtualCamera& high = AddVirtual("High", 20, {4, 0, 0});
  Frames(1);
  ASSERT_EQ(brain_->ActiveVirtualCamera(), &high);

  high.Owner().SetActive(false);
  Frames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), &low);
  EXPECT_TRUE(brain_->IsBlending()) << "the fall-back blends from the last pose";
  EXPECT_GT(CameraPosition().x, 0.0f);
  // With the frame above this makes 5 frames, or 0.625 s, past the 0.5 s blend, so the pose must
  // stop at the target and not overshoot.
  Frames(4);
  ExpectNear(CameraPosition(), {0, 0, 0});

  // Without any candidate the camera keeps its pose; the next one cuts in.
  low.SetEnabled(false);
  Frames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), nullptr);
  ExpectNear(CameraPosition(), {0, 0, 0});
  high.Owner().SetActive(true);
  // default_blend is still 0.5 s here; the cut comes from there being no live camera to blend
  // from.
  Frames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), &high);
  EXPECT_FALSE(brain_->IsBlending());
  ExpectNear(CameraPosition(), {4, 0, 0});
}

TEST_F(CameraRigTest, EqualPrioritiesPreferTheMostRecentlyActivated) {
  brain_->default_blend = 0;
  VirtualCamera& a = AddVirtual("A", 10, {1, 0, 0});
  // B is created last, so it counts as the most recently activated until A is switched off and on
  // again.
  VirtualCamera& b = AddVirtual("B", 10, {2, 0, 0});
  Frames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), &b);
  a.Owner().SetActive(false);
  a.Owner().SetActive(true);
  Frames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), &a);
  b.priority = 11;  // priorities are read every frame
  Frames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), &b);
  ExpectNear(CameraPosition(), {2, 0, 0});
}

TEST_F(CameraRigTest, WorldBoundFollowOffsetTracksAMovingTarget) {
  brain_->default_blend = 0;
  engine::GameObject& runner = eng_.CreateObject("Runner");
  runner.Xform().SetEulerAngles({0, 90, 0});  // a world binding ignores the target's turn
  VirtualCamera& v = AddVirtual("Follow", 10, {0, 0, 0});
  v.follow = &runner;
  v.follow_offset = {0, 5, -8};
  for (int i = 1; i <= 3; ++i) {
    runner.Xform().SetPosition({static_cast<float>(i), 0, 2.0f * static_cast<float>(i)});
    // The camera must arrive in the same frame as the target. For i = 1 the runner is at (1, 0, 2)
    // and the camera at (1, 5, -6).
    Frames(1);
    ExpectNear(CameraPosition(), runner.Xform().Position() + glm::vec3(0, 5, -8));
  }
}

TEST_F(CameraRigTest, TargetBoundFollowOffsetTurnsWithTheTarget) {
  brain_->default_blend = 0;
  engine::GameObject& runner = eng_.CreateObject("Runner");
  runner.Xform().SetPosition({1, 0, 1});
  runner.Xform().SetEulerAngles({0, 90, 0});  // forward is +x
  VirtualCamera& v = AddVirtual("Follow", 10, {0, 0, 0});
  v.follow = &runner;
  v.binding = FollowBinding::Target;
  v.follow_offset = {0, 2, -4};  // behind the target
  Frames(1);
  // Four units behind a target that faces +x is 1 - 4 = -3 on x; the height adds 2, and z stays at
  // the target's 1.
  ExpectNear(CameraPosition(), {-3, 2, 1});
}

// Damping closes 99% of a gap in `damping` seconds whatever the frame time.
TEST_F(CameraRigTest, DampingIsFrameRateIndependent) {
  brain_->default_blend = 0;
  engine::GameObject& runner = eng_.CreateObject("Runner");
  VirtualCamera& v = AddVirtual("Follow", 10, {0, 0, 0});
  v.follow = &runner;
  v.follow_offset = {0, 0, 0};
  v.damping = {0.5f, 0, 0};  // x damped, y and z rigid
  Frames(1);
  ExpectNear(CameraPosition(), {0, 0, 0});

  struct Case {
    float dt;
    int frames;  // frames * dt = 0.5 s
  };
  float start_x = 0;
  for (const Case& c : {Case{0.125f, 4}, Case{0.0625f, 8}}) {
    SCOPED_TRACE(c.dt);
    // The second case goes on from where the first stopped, about 9.9, so the gap is measured from
    // the current position to be 10 again.
    start_x = CameraPosition().x;
    runner.Xform().SetPosition({start_x + 10, 3, 0});
    Frames(c.frames, c.dt);
    // After the damping time 1% of the gap of 10 is left, which is 0.1, whether it took 4 frames
    // or 8.
    EXPECT_NEAR(CameraPosition().x, start_x + 10 - 0.1f, 1e-3f);
    EXPECT_NEAR(CameraPosition().y, 3.0f, 1e-5f);
  }
}

TEST_F(CameraRigTest, LookAtAimsTheCamera) {
  brain_->default_blend = 0;
  engine::GameObject& cake = eng_.CreateObject("Cake");
  cake.Xform().SetPosition({3, 0, 4});
  VirtualCamera& v = AddVirtual("Aim", 10, {0, 0, 0});
  v.look_at = &cake;
  Frames(1);
  // The target is 5 units away, so the direction is (3, 0, 4) / 5.
  ExpectNear(brain_->Owner().Xform().Forward(), glm::vec3(0.6f, 0, 0.8f));
}

TEST_F(CameraRigTest, CameraOffsetShiftsAlongTheCameraAxesWithoutPilingUp) {
  brain_->default_blend = 0;
  VirtualCamera& v = AddVirtual("Rig", 10, {1, 1, 1});
  v.Xform().SetEulerAngles({0, 90, 0});  // looking along +x
  auto& extension = v.Owner().AddComponent<CameraOffset>();
  extension.offset = {0, 0.5f, -2};  // up, and back along the view
  // Several frames show that the offset starts afresh from the virtual camera's pose each time:
  // adding up would give x = 1 - 3 * 2 = -5 instead of -1.
  Frames(3);
  ExpectNear(CameraPosition(), {-1, 1.5f, 1});
  ExpectNear(v.Xform().Position(), {1, 1, 1});
  extension.SetEnabled(false);
  Frames(1);
  ExpectNear(CameraPosition(), {1, 1, 1});
}

TEST(CameraRigContentTest, FieldsLoadFromAScene) {
  engine::ComponentRegistry registry;
  // The scene mixes rig components with a plain Camera, so both registrations must be done before
  // it is loaded.
  RegisterCameraRigComponents(registry);
  engine::RegisterRenderComponents(registry);
  testing_support::TempDir dir;
  dir.Write("build.json", R"({"scenes": ["scenes/a.json"]})");
  dir.Write("scenes/a.json", R"({"objects": [
    {"name": "Runner", "position": [0, 0, 10]},
    {"name": "Main", "components": [{"type": "Camera"}, {"type": "CameraBrain", "default_blend": 0}]},
    {"name": "Close", "components": [
      {"type": "VirtualCamera", "priority": 30, "follow": {"ref": "Runner"}, "follow_offset": [0, 1, -2],
       "binding": "Target", "damping": [0, 0, 0], "lens": {"field_of_view": 35, "far_clip": 50}},
      {"type": "CameraOffset", "offset": [0, 0, -1]}]}]})");
  engine::ContentLoader loader(dir.Path(), registry);
  std::string error;
  ASSERT_TRUE(loader.Open(&error)) << error;
  engine::Engine eng;
  // The engine gets only a pointer, so the loader is declared before it and is destroyed after it.
  eng.SetContentSource(&loader);
  ASSERT_TRUE(eng.LoadSceneNow(0, &error)) << error;
  eng.Frame(0.1f);
  auto* brain = eng.FindObjectOfType<CameraBrain>();
  ASSERT_NE(brain, nullptr);
  ASSERT_NE(brain->ActiveVirtualCamera(), nullptr);
  EXPECT_EQ(brain->ActiveVirtualCamera()->priority, 30);
  // The runner's z of 10, less 2 from the follow offset and 1 from the CameraOffset, gives 7.
  ExpectNear(brain->Owner().Xform().Position(), {0, 1, 7});
  EXPECT_EQ(brain->Owner().GetComponent<engine::Camera>()->field_of_view, 35.0f);
  EXPECT_EQ(brain->Owner().GetComponent<engine::Camera>()->far_clip, 50.0f);
}

}  // namespace
}  // namespace rig
