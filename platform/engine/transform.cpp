// Transform maths and hierarchy edits.
#include "platform/engine/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace engine {
namespace {

// Converts between Euler degrees and quaternions, derives world values from local ones along the
// parent chain, and edits the parent/child links. Local values are the source: world setters
// convert into the parent's space, store the local result and call Changed(), whose new stamp
// makes world values kept on this transform and below it stale. Reads then derive them again on
// demand and mark them with the current count. Link edits must keep the parent's children_ list,
// the ancestors' watch counts and the stamp in step.
float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f - 1e-4f) a = 0.0f;  // keep -0.00001 from showing as 359.99999
  return a;
}

}  // namespace

glm::quat QuatFromEuler(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // Quaternion products apply right to left, so this turns about z first, then x, then y.
  // EulerFromQuat relies on this exact order.
  return glm::normalize(qy * qx * qz);
}

glm::vec3 EulerFromQuat(const glm::quat& q_in) {
  // Decompose R = Ry * Rx * Rz: R[2][1]... using column-major glm matrix m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q_in));
  // In that order this element is -sin(x), while the elements read for y and z share the factor
  // cos(x), which atan2 cancels.
  const float sx = -m[2][1];  // row 1, col 2
  float x, y, z;
  // Within about a quarter of a degree of straight up or down, cos(x) is so near zero that y and z
  // can't be told apart reliably.
  if (std::abs(sx) < 0.99999f) {
    x = std::asin(std::clamp(sx, -1.0f, 1.0f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: put all of the remaining turn into y
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    // With x at 90 only y - z is defined (y + z at -90), so (90, 30, 10) reads back as (90, 20,
    // 0), the same rotation.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::vec3 Transform::LocalEulerAngles() const { return EulerFromQuat(local_rotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  local_rotation_ = QuatFromEuler(degrees);
  Changed();
}

glm::mat4 Transform::LocalToWorld() const {
  if (matrix_at_ != changes_) {
    // A differing count only says that something changed somewhere; the chain walk decides whether
    // this matrix is affected. A mark of 0 fails it, so the first read builds the matrix.
    if (!KeptSince(matrix_at_)) {
      const glm::mat4 local = glm::translate(glm::mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                              glm::scale(glm::mat4(1.0f), local_scale_);
      world_matrix_ = parent_ ? parent_->LocalToWorld() * local : local;
    }
    // Moved forward even when the matrix was kept, so the next read can skip the chain walk.
    matrix_at_ = changes_;
  }
  return world_matrix_;
}

void Transform::RefreshPosition() const {
  if (!KeptSince(position_at_)) world_position_ = parent_ ? parent_->TransformPoint(local_position_) : local_position_;
  position_at_ = changes_;
}

void Transform::RefreshRotation() const {
  if (!KeptSince(rotation_at_)) world_rotation_ = parent_ ? parent_->Rotation() * local_rotation_ : local_rotation_;
  rotation_at_ = changes_;
}

void Transform::RefreshScale() const {
  // Multiplies axis by axis and ignores rotation, so under an unevenly scaled parent a turned
  // child gets an approximation, while LocalToWorld carries the skew.
  if (!KeptSince(scale_at_)) world_scale_ = parent_ ? parent_->LossyScale() * local_scale_ : local_scale_;
  scale_at_ = changes_;
}

void Transform::SetPosition(const glm::vec3& p) {
  local_position_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Changed();
}

void Transform::SetRotation(const glm::quat& q) {
  // World rotation is parent * local, so the parent's inverse must be on the left.
  local_rotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
  Changed();
}

glm::vec3 Transform::EulerAngles() const { return EulerFromQuat(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  const glm::vec3 p = local_rotation_ * (local_scale_ * local) + local_position_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  // Undoes the outermost ancestor first, then this transform in the reverse order of
  // TransformPoint: with position 5 and scale 2 on x, 7 becomes (7 - 5) / 2 = 1. An axis scaled to
  // zero gives 0 instead of a division by zero.
  const glm::vec3 in_parent = parent_ ? parent_->InverseTransformPoint(world) : world;
  const glm::vec3 unrotated = glm::inverse(local_rotation_) * (in_parent - local_position_);
  auto safe_div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {safe_div(unrotated.x, local_scale_.x), safe_div(unrotated.y, local_scale_.y),
          safe_div(unrotated.z, local_scale_.z)};
}

void Transform::Rotate(const glm::vec3& degrees) {
  // Multiplying on the right turns about the object's own axes; on the left it would turn about
  // the parent's.
  local_rotation_ = glm::normalize(local_rotation_ * QuatFromEuler(degrees));
  Changed();
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
  const glm::vec3 dir = target - Position();
  // A target closer than about 1e-6 units gives no direction, so the rotation is left as it is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  const glm::vec3 f = glm::normalize(dir);
  glm::vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(0, 0, 1), f);  // looking straight up or down
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  owner_.GetEngine().NoteHierarchyChange();
  // Both counts are taken off the old ancestors while parent_ still leads to them.
  if (owner_.queried_below_) parent_->Owner().AddQueriedBelow(-int64_t{owner_.queried_below_});
  if (watched_below_)
    for (Transform* t = parent_; t; t = t->parent_) t->watched_below_ -= watched_below_;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
  Changed();
}

void Transform::SetParent(Transform* parent, bool keep_world) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // World values and the active state are read before the links change, since afterwards they
  // would reflect the new parent.
  const glm::vec3 world_pos = Position();
  const glm::quat world_rot = Rotation();
  const glm::vec3 world_scale = LossyScale();
  const bool was_active = owner_.ActiveInHierarchy();
  DetachFromParent();
  parent_ = parent;
  // DetachFromParent returns early for a root, so the stamp is needed here for that case.
  Changed();
  if (parent_) {
    parent_->children_.push_back(this);
    if (owner_.queried_below_) parent_->Owner().AddQueriedBelow(owner_.queried_below_);
    if (watched_below_)
      for (Transform* t = parent_; t; t = t->parent_) t->watched_below_ += watched_below_;
  }
  if (keep_world) {
    SetPosition(world_pos);
    SetRotation(world_rot);
    const glm::vec3 ps = parent_ ? parent_->LossyScale() : glm::vec3(1.0f);
    auto safe_div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    // World scale 6 under a parent of scale 2 gives local scale 3.
    local_scale_ = {safe_div(world_scale.x, ps.x), safe_div(world_scale.y, ps.y), safe_div(world_scale.z, ps.z)};
    Changed();
  }
  owner_.OnHierarchyChanged(was_active);
}

size_t Transform::SiblingIndex() const {
  if (!parent_) return owner_.RootIndex();
  const auto& s = parent_->children_;
  return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(size_t index) {
  if (!parent_) {
    owner_.SetRootIndex(index);
    return;
  }
  owner_.GetEngine().NoteHierarchyChange();
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // The index counts positions after the removal: moving A to 2 in [A, B, C] gives [B, C, A].
  // Larger values, such as SIZE_MAX, clamp to the end. World values don't depend on sibling order,
  // so no Changed() is needed.
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    // The first child with the name is taken and there is no backtracking: with two children "A",
    // "A/B" fails if only the second has a "B". An empty path returns this transform.
    for (const Transform* c : at->children_)
      if (c->owner_.Name() == name) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Transform*>(at);
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

}  // namespace engine
