// Virtual camera placement, the brain's choice of live camera and its blends.
#include "platform/camera_rig.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/camera.h"  // engine::Camera, which receives the lens

namespace rig {
namespace {

// Enabled virtual cameras of every engine; a brain considers those of its own engine. Kept as
// checked references so that a camera destroyed without a disable call can never be picked.
std::vector<engine::Ref<VirtualCamera>>& Candidates() {
  static std::vector<engine::Ref<VirtualCamera>> candidates;
  return candidates;
}

uint64_t g_activations = 0;

// The share of a gap closed in dt seconds when 99% of it closes in `seconds`. Frame-rate
// independent: two steps of dt close as much as one of 2 dt.
float DampFraction(float seconds, float dt) {
  if (!(seconds > 0)) return 1.0f;
  if (!(dt > 0)) return 0.0f;
  return 1.0f - std::exp(-std::log(100.0f) * dt / seconds);
}

}  // namespace

float BlendEase(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

CameraPose BlendPoses(const CameraPose& from, const CameraPose& to, float t) {
  CameraPose out;
  out.position = glm::mix(from.position, to.position, t);
  out.rotation = glm::normalize(glm::slerp(from.rotation, to.rotation, t));
  out.lens.field_of_view = glm::mix(from.lens.field_of_view, to.lens.field_of_view, t);
  out.lens.near_clip = glm::mix(from.lens.near_clip, to.lens.near_clip, t);
  out.lens.far_clip = glm::mix(from.lens.far_clip, to.lens.far_clip, t);
  return out;
}

// ---- VirtualCamera -----------------------------------------------------------------------------

CameraPose VirtualCamera::Pose() const {
  CameraPose pose;
  pose.position = Xform().Position();
  pose.rotation = Xform().Rotation();
  pose.lens = lens;
  // The extension is applied to the result only, never stored in the transform, so an offset set
  // once does not pile up frame after frame on a camera without a follow target.
  if (const auto* extension = Owner().GetComponent<CameraOffset>(); extension && extension->Enabled())
    pose.position += pose.rotation * extension->offset;
  return pose;
}

void VirtualCamera::OnEnable() {
  activation_order_ = ++g_activations;
  placed_ = false;
  Candidates().emplace_back(this);
}

void VirtualCamera::OnDisable() {
  std::erase_if(Candidates(), [this](const engine::Ref<VirtualCamera>& c) { return !c || c.Get() == this; });
}

void VirtualCamera::UpdatePlacement(float dt) {
  engine::Transform& xf = Xform();
  if (follow) {
    const engine::Transform& target = follow->Xform();
    const glm::quat frame = binding == FollowBinding::Target ? target.Rotation() : glm::quat(1, 0, 0, 0);
    const glm::vec3 desired = target.Position() + frame * follow_offset;
    if (!placed_) {
      xf.SetPosition(desired);
    } else {
      const glm::vec3 current = xf.Position();
      glm::vec3 gap = glm::inverse(frame) * (desired - current);
      for (int axis = 0; axis < 3; ++axis) gap[axis] *= DampFraction(damping[axis], dt);
      xf.SetPosition(current + frame * gap);
    }
  }
  if (look_at) xf.LookAt(look_at->Xform().Position());
  placed_ = true;
}

// ---- CameraBrain -------------------------------------------------------------------------------

VirtualCamera* CameraBrain::PickLive() const {
  VirtualCamera* best = nullptr;
  for (const auto& ref : Candidates()) {
    VirtualCamera* c = ref.Get();
    if (!c || &c->GetEngine() != &GetEngine() || !c->IsActiveAndEnabled()) continue;
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->ActivationOrder() > best->ActivationOrder()))
      best = c;
  }
  return best;
}

void CameraBrain::LateUpdate() {
  const engine::Time& time = GetEngine().GetTime();
  const float dt = ignore_time_scale ? time.unscaled_delta_time : time.delta_time;

  VirtualCamera* live = PickLive();
  if (live != live_.Get()) {
    if (live) live->Snap();
    // Blend only from a pose a camera really produced; the first camera (or one after a gap with
    // none) cuts in. A blend interrupted by another switch starts from where it had got to.
    if (live && had_live_ && default_blend > 0) {
      blend_from_ = output_;
      blend_elapsed_ = 0;
      blend_duration_ = default_blend;
    } else {
      blend_duration_ = 0;
    }
    live_ = live;
  }
  if (!live) {
    // The camera keeps its last pose until a virtual camera comes back.
    had_live_ = false;
    blend_duration_ = 0;
    return;
  }

  live->UpdatePlacement(dt);
  const CameraPose target = live->Pose();
  if (blend_duration_ > 0) {
    blend_elapsed_ += dt;
    const float t = blend_elapsed_ / blend_duration_;
    if (t >= 1.0f) {
      blend_duration_ = 0;
      output_ = target;
    } else {
      output_ = BlendPoses(blend_from_, target, BlendEase(t));
    }
  } else {
    output_ = target;
  }
  had_live_ = true;

  Xform().SetPosition(output_.position);
  Xform().SetRotation(output_.rotation);
  if (auto* camera = Owner().GetComponent<engine::Camera>()) {
    camera->field_of_view = output_.lens.field_of_view;
    camera->near_clip = output_.lens.near_clip;
    camera->far_clip = output_.lens.far_clip;
  }
}

// ---- Registration ------------------------------------------------------------------------------

void RegisterCameraRigComponents(engine::ComponentRegistry& r) {
  r.Enum<FollowBinding>("FollowBinding", {{"World", 0}, {"Target", 1}});
  r.Struct<Lens>("Lens")
      .Field("field_of_view", &Lens::field_of_view)
      .Field("near_clip", &Lens::near_clip)
      .Field("far_clip", &Lens::far_clip);
  r.Component<VirtualCamera>("VirtualCamera")
      .Field("priority", &VirtualCamera::priority)
      .Field("follow", &VirtualCamera::follow)
      .Field("look_at", &VirtualCamera::look_at)
      .Field("follow_offset", &VirtualCamera::follow_offset)
      .Field("binding", &VirtualCamera::binding)
      .Field("damping", &VirtualCamera::damping)
      .Field("lens", &VirtualCamera::lens);
  r.Component<CameraOffset>("CameraOffset").Field("offset", &CameraOffset::offset);
  r.Component<CameraBrain>("CameraBrain")
      .Field("default_blend", &CameraBrain::default_blend)
      .Field("ignore_time_scale", &CameraBrain::ignore_time_scale);
}

}  // namespace rig
