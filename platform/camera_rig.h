// Virtual cameras and the brain that drives the real one. A VirtualCamera is a candidate pose placed
// by its follow and look-at targets; the CameraBrain (beside the engine's Camera, camera.h) picks the
// live one each late update, blends on a change and copies pose and lens to its object and Camera.
// Limits: a blend's outgoing pose is frozen at the switch; rigs moved in a late update registered
// after the brain are seen a frame late.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace rig {

struct Lens {
  float field_of_view = 60;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000;
};

struct CameraPose {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  Lens lens;
};

// The blend's ease in-out over t in 0..1 (clamped): slow at both ends, exactly 0.5 at 0.5.
float BlendEase(float t);
// Position and lens interpolated, rotation spherically; t is used as given (ease it first).
CameraPose BlendPoses(const CameraPose& from, const CameraPose& to, float t);

// How follow_offset is read: World keeps it on the world axes (the camera does not turn with the
// target); Target turns it with the target's rotation.
enum class FollowBinding { World, Target };

// An extension on a virtual camera's object: shifts the final camera by offset in the camera's own
// frame (x right, y up, z along the view) after it has been placed and aimed.
class CameraOffset : public engine::Component {
 public:
  glm::vec3 offset{0};
};

class VirtualCamera : public engine::Component {
 public:
  int priority = 10;
  engine::Ref<engine::GameObject> follow;   // none: the camera stays where its object is
  engine::Ref<engine::GameObject> look_at;  // none: the object's own rotation
  glm::vec3 follow_offset{0, 0, -10};
  FollowBinding binding = FollowBinding::World;
  // Seconds to close 99% of a gap on each axis of the binding's frame; 0 follows rigidly.
  glm::vec3 damping{0};
  Lens lens;

  // The pose this camera stands for now: its object's placement plus the offset extension.
  CameraPose Pose() const;
  // Rises every time a camera is enabled; the brain prefers the latest among equal priorities.
  uint64_t ActivationOrder() const { return activation_order_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CameraBrain;
  // Moves the object after its targets for a frame of dt seconds.
  void UpdatePlacement(float dt);
  // The next placement jumps to the targets instead of damping towards them.
  void Snap() { placed_ = false; }

  uint64_t activation_order_ = 0;
  bool placed_ = false;
};

class CameraBrain : public engine::Component {
 public:
  float default_blend = 2.0f;  // seconds; 0 cuts
  bool ignore_time_scale = false;

  VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
  bool IsBlending() const { return blend_duration_ > 0; }
  // The pose last written to the camera (meaningful once a virtual camera has been live).
  const CameraPose& Output() const { return output_; }

  void LateUpdate() override;

 private:
  VirtualCamera* PickLive() const;

  engine::Ref<VirtualCamera> live_;
  bool had_live_ = false;  // a virtual camera drove the last output
  CameraPose output_;
  CameraPose blend_from_;
  float blend_elapsed_ = 0;
  float blend_duration_ = 0;  // 0 when not blending
};

void RegisterCameraRigComponents(engine::ComponentRegistry& registry);

}  // namespace rig
