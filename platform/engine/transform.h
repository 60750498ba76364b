// Position, rotation and scale of one game object in its parent's space, and the parent/child links.
// World values are derived on demand by walking up the parent chain. Each transform keeps the world
// position, rotation and scale it last derived for as long as nothing on its chain up changes: one
// count of changes says at once that nothing anywhere changed (physics reads thousands between two
// changes), and each transform's own stamp says whether the change was on this chain, so a still
// object in a moving scene keeps its values. Angles are degrees; rotations compose like the usual
// left-handed game convention: x right, y up, z forward, Euler order z, then x, then y.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& Owner() const { return owner_; }

  // Local space.
  const glm::vec3& LocalPosition() const { return local_position_; }
  const glm::quat& LocalRotation() const { return local_rotation_; }
  const glm::vec3& LocalScale() const { return local_scale_; }
  void SetLocalPosition(const glm::vec3& p) {
    local_position_ = p;
    Changed();
  }
  void SetLocalRotation(const glm::quat& q) {
    local_rotation_ = glm::normalize(q);
    Changed();
  }
  void SetLocalScale(const glm::vec3& s) {
    local_scale_ = s;
    Changed();
  }
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // World space: kept between changes, so the common read is inline.
  glm::vec3 Position() const {
    if (position_at_ != changes_) RefreshPosition();
    return world_position_;
  }
  glm::quat Rotation() const {
    if (rotation_at_ != changes_) RefreshRotation();
    return world_rotation_;
  }
  glm::vec3 LossyScale() const {
    if (scale_at_ != changes_) RefreshScale();
    return world_scale_;
  }
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  glm::mat4 LocalToWorld() const;
  glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }

  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(Rotation()) * world;
  }

  void Translate(const glm::vec3& world_delta) { SetPosition(Position() + world_delta); }
  // Rotates by Euler degrees about the object's own axes.
  void Rotate(const glm::vec3& degrees);
  void LookAt(const glm::vec3& world_target, const glm::vec3& up = {0, 1, 0});

  // Hierarchy. With keep_world the object stays where it is on screen; otherwise its local values are kept.
  Transform* Parent() const { return parent_; }
  void SetParent(Transform* parent, bool keep_world = true);
  size_t ChildCount() const { return children_.size(); }
  Transform& Child(size_t i) const { return *children_[i]; }
  const std::vector<Transform*>& Children() const { return children_; }
  size_t SiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(SIZE_MAX); }
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  // "A/B/C" below this transform, matching child names; null when absent.
  Transform* Find(std::string_view path) const;
  Transform& Root();

  // For values worked out from this transform's world place (a collider's bounds): a mark of now,
  // and whether nothing on the chain up has changed since a mark.
  static uint64_t ChangeMark() { return changes_; }
  bool UnchangedSince(uint64_t mark) const { return mark == changes_ || KeptSince(mark); }
  // Watching: physics watches the transforms of its still colliders. A count of changes to watched
  // transforms and to the transforms above them (every process's engines together) tells it at
  // once that none of them moved, without a look at each. Each Watch(1) is matched by a Watch(-1)
  // while the transform lives; re-parenting carries the count along.
  void Watch(int delta) {
    for (Transform* t = this; t; t = t->parent_) t->watched_below_ += static_cast<uint32_t>(delta);
  }
  static uint64_t WatchedChanges() { return watched_changes_; }

 private:
  friend class Engine;
  friend class GameObject;
  void DetachFromParent();
  void RefreshPosition() const;
  void RefreshRotation() const;
  void RefreshScale() const;
  void Changed() {
    stamp_ = ++changes_;
    if (watched_below_) ++watched_changes_;
  }
  // Whether values known right at count `at` still hold: nothing on the chain up changed since.
  bool KeptSince(uint64_t at) const {
    if (at == 0) return false;
    for (const Transform* t = this; t; t = t->parent_)
      if (t->stamp_ > at) return false;
    return true;
  }

  static inline uint64_t changes_ = 1;
  static inline uint64_t watched_changes_ = 0;
  // What KeptSince reads, together: physics asks it of every moving collider's transform every step.
  uint64_t stamp_ = 0;  // changes_ at this transform's last local or parent change
  Transform* parent_ = nullptr;
  uint32_t watched_below_ = 0;  // watches of this transform and those below it
  // changes_ when each kept world value was last known right.
  mutable uint64_t position_at_ = 0, rotation_at_ = 0, scale_at_ = 0;
  mutable glm::vec3 world_position_{0.0f};
  mutable glm::quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 world_scale_{1.0f};
  mutable uint64_t matrix_at_ = 0;  // the same, for the matrix
  mutable glm::mat4 world_matrix_{1.0f};

  GameObject& owner_;
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale_{1.0f};
  std::vector<Transform*> children_;
};

// Euler degrees (x, y, z) to a rotation applied z, then x, then y.
glm::quat QuatFromEuler(const glm::vec3& degrees);
// The inverse of QuatFromEuler, each angle in [0, 360).
glm::vec3 EulerFromQuat(const glm::quat& q);

}  // namespace engine
