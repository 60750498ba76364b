// Trigger physics: box and sphere colliders, bodies, the physics step and ray casts.
// There is no collision response: the game only needs trigger contacts, moved bodies and rays.
// A trigger contact is raised for an overlapping pair when at least one collider is a trigger and at
// least one side has a body (on its object or a parent). A collider that is disabled or destroyed
// leaves its contacts silently, without an exit call, as engines of this kind do.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "platform/engine/block_pool.h"
#include "platform/engine/component.h"
#include "platform/engine/geometry.h"
#include "platform/engine/in_place_list.h"
#include "platform/engine/sweep.h"
#include "platform/engine/transform.h"

namespace engine {

class Collider;
class Engine;

// Bit flags of frozen axes.
enum RigidbodyConstraints : uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Pooled: game code adds bodies in play (a donut knocked off the line), each reusing the block of
// one destroyed earlier.
class Rigidbody final : public Component, public Pooled {
 public:
  // A kinematic body is moved by its transform; a dynamic one by its velocity (and gravity).
  bool is_kinematic = false;
  bool use_gravity = true;
  glm::vec3 velocity{0.0f};
  glm::vec3 angular_velocity{0.0f};  // radians per second
  uint32_t constraints = kFreezeNone;

  void OnEnable() override;
  void OnDisable() override;
};

// A collider's shape in world space, as one physics step sees it: worked out once per step for a
// collider that a candidate pair tests, then met by each of its pairs.
struct WorldShape {
  bool is_box = true;
  BoxFrame box;
  Sphere sphere;
  bool Overlaps(const WorldShape& o) const {
    if (is_box) return o.is_box ? engine::Overlaps(box, o.box) : engine::Overlaps(box, o.sphere);
    return o.is_box ? engine::Overlaps(o.box, sphere) : engine::Overlaps(sphere, o.sphere);
  }
};

// Its fields are laid out for the physics step, which reads the last ones (from is_trigger to the
// derived class's size or radius) of every collider every step: they start a cache line of their own.
class Collider : public Component {
 public:
  // The body this collider moves with: on its object or the nearest parent; null when static.
  Rigidbody* AttachedBody() const;
  // The shape in world space and its bounds, asked of every collider every step: worked out
  // together and kept while nothing on the transform chain up has changed and the shape's own
  // values are the same (most of a track stands still).
  const WorldShape& Shape() const;
  Aabb WorldBounds() const;
  virtual std::optional<RayHit> Raycast(const Ray& ray, float max_distance) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider(bool is_box) : is_box_(is_box) {}

 private:
  friend class Physics;
  // The local values the shape follows besides the centre: a box's size, a sphere's radius.
  glm::vec3 Extent() const;
  // Whether the kept shape and bounds still hold: read for every collider in every step, so it
  // looks only at this collider's own fields and its transforms' change stamps.
  bool Kept() const { return bounds_mark_ != 0 && xform_->UnchangedSince(bounds_mark_) && OwnValuesKept(); }
  // NaN values never compare equal, so a collider with a NaN size is worked out each time.
  bool OwnValuesKept() const { return bounds_center_ == center && bounds_extent_ == Extent(); }
  void Refresh() const {
    if (!Kept()) Recompute();
  }
  // The shape and bounds worked out afresh (a moving box's at every step), in place.
  void Recompute() const;
  // As last refreshed: for the step, which has just asked every collider for its bounds.
  const WorldShape& RefreshedShape() const { return shape_; }

  mutable const Transform* xform_ = nullptr;  // the owner's, once worked out
  mutable uint64_t bounds_mark_ = 0;  // Transform::ChangeMark() when bounds_ was worked out; 0: never
  // The step's own records: the place in the step's id-ordered list, and the sweep list the
  // collider is in (kNoList until its first step).
  uint32_t step_slot_ = 0;
  uint8_t sweep_list_ = 0xff;
  // Rises with each enable: the order of the enabled list, in which a pair's shapes are tested.
  uint64_t enable_order_ = 0;
  // The bodies on this object and its parents, nearest first, as found at a hierarchy version:
  // asked for every collider in every step, and the hierarchy rarely changes.
  mutable InPlaceList<Rigidbody*, 2> bodies_up_;  // in place: a collider made at run time allocates nothing for it
  mutable uint64_t bodies_version_ = 0;
  mutable Aabb bounds_;
  mutable WorldShape shape_;

 public:
  alignas(64) bool is_trigger = false;

 private:
  const bool is_box_;

 public:
  glm::vec3 center{0.0f};  // in the object's local space

 private:
  // The values the shape was worked out for, and a count that rises with each working out: the
  // step copies the shape, and others may ask for it between steps.
  mutable glm::vec3 bounds_center_{0.0f}, bounds_extent_{0.0f};
  mutable uint32_t shape_version_ = 0;
};

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(true) {}
  glm::vec3 size{1.0f};
  Obb WorldBox() const;
  std::optional<RayHit> Raycast(const Ray& ray, float max_distance) const override;
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(false) {}
  float radius = 0.5f;
  Sphere WorldSphere() const;
  std::optional<RayHit> Raycast(const Ray& ray, float max_distance) const override;
};

inline glm::vec3 Collider::Extent() const {
  return is_box_ ? static_cast<const BoxCollider*>(this)->size : glm::vec3(static_cast<const SphereCollider*>(this)->radius);
}

struct RaycastHit {
  Collider* collider = nullptr;
  float distance = 0;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
};

class Physics {
 public:
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};

  // Moves dynamic bodies, then finds trigger contacts and calls enter / stay / exit.
  void Step(float dt);

  // Nearest hit along the ray within max_distance; triggers count unless excluded.
  std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                    bool include_triggers = true) const;
  std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                     bool include_triggers = true) const;
  std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius) const;

  size_t ColliderCount() const { return colliders_.size(); }
  size_t ContactCount() const { return contacts_.size(); }

 private:
  friend class Collider;
  friend class Rigidbody;
  // A collider as the contacts and their calls know it, by its place in the id-ordered list.
  struct SlotInfo {
    uint64_t id = 0;
    Ref<Collider> ref;
    uint32_t hooks = 0;  // of the objects that hear of this collider's contacts
  };
  // A pair by its places in the id-ordered list of the step that found it, the lower first: as a
  // number, it orders the pairs of one step as their ids do.
  struct Contact {
    uint64_t key;
    // The trigger hooks that the objects hearing of either side had at the step's look (a call
    // may add more: it is trusted only while the hierarchy and the body enables are unchanged).
    uint32_t hooks;
    static uint64_t KeyOf(uint32_t lo, uint32_t hi) { return uint64_t{lo} << 32 | hi; }
    uint32_t Lo() const { return static_cast<uint32_t>(key >> 32); }
    uint32_t Hi() const { return static_cast<uint32_t>(key); }
  };
  // What the sweep reads of a collider in its list: only this is moved by the sort's repairs,
  // and two fit a cache line.
  struct SweepEntry {
    float key;  // min z of the bounds; NaN sorts last as +inf
    uint32_t slot;
    Aabb box;
  };
  // The rest of what the step keeps of a collider, in the same order as its list's entries: what
  // a candidate pair is judged by without a look at the collider, and what tells whether its
  // bounds still hold.
  struct SweepItem {
    Collider* collider;
    Rigidbody* body;
    const GameObject* owner;
    uint32_t hooks;
    uint32_t shape_version;  // the collider's, when its shape was copied here
    uint8_t flags;
    // An unturned box's centre and half extents, as its world shape has them.
    glm::vec3 center, half;
  };
  enum : uint8_t { kTrigger = 1, kAlignedBox = 2 };
  struct SweepList {
    std::vector<SweepEntry> entries;
    std::vector<SweepItem> items;
    void Push(const SweepEntry& e, const SweepItem& i) {
      entries.push_back(e);
      items.push_back(i);
    }
    size_t size() const { return entries.size(); }
  };
  enum : uint8_t { kWithBody = 0, kWithoutBody = 1, kNoList = 0xff };
  void Integrate(float dt);
  void FindContacts(std::vector<Contact>& out);
  void Renumber();
  static void Describe(const Collider& c, SweepEntry& e, SweepItem& item);
  void SortByKey(SweepList& list);
  void Candidate(const SweepItem& a, uint32_t a_slot, const SweepItem& b, uint32_t b_slot);
  void Unlist(Collider& c);
  static void SetList(Collider& c, uint8_t list);
  static void Dispatch(Collider& self, Collider& other, int kind);

  std::vector<Collider*> colliders_;  // enabled colliders on active objects, in enable order
  std::vector<Rigidbody*> bodies_;
  std::vector<Contact> contacts_;  // current contacts, sorted
  // The same colliders by instance id, which is the order of the contacts and their calls: a pair
  // is found as two places in this list, and sorting pairs by place sorts them by id.
  std::vector<Collider*> by_id_;
  std::vector<SlotInfo> slots_;  // by place in by_id_, written with the places
  // Written anew this step: the last step's contacts name places of previous_slots_.
  bool renumbered_ = false;
  std::vector<SlotInfo> previous_slots_;
  bool slots_stale_ = false;  // by_id_ changed since the slots were last written
  uint64_t enables_ = 0;
  // Rigidbody enables so far, and that count and the hierarchy version at the last step's look for
  // the bodies of the colliders without one.
  uint64_t body_enables_ = 0, checked_body_enables_ = 0, checked_hierarchy_ = 0;
  // Transform::WatchedChanges() at the last step's look at the colliders without a body.
  uint64_t checked_watched_ = 0;
  const Engine* engine_ = nullptr;  // the engine of the colliders, once one was enabled
  // The sweep's two lists, each sorted by min z and kept between steps (most colliders move a
  // little or not at all, so a step's re-sort is a pass). Colliders without a body never touch each
  // other, so the pairs of the list without bodies are never looked at.
  SweepList lists_[2];
  std::vector<Collider*> joining_;  // enabled since the last step, in no list yet
  SweepList moved_;  // scratch: colliders whose body came or went, changing lists
  SweepList sorted_scratch_;  // scratch of a full sort
  std::vector<uint32_t> order_scratch_;
  std::vector<std::pair<uint32_t, uint32_t>> near_scratch_;  // places in the lists of pairs whose bounds overlap
  std::vector<uint64_t> found_scratch_, pairs_scratch_;  // pair keys
  std::vector<uint32_t> bucket_scratch_;
  std::vector<Contact> now_scratch_, previous_scratch_;
  // A trigger call to make: the place in previous (an exit) or in now, and where the walk of both
  // stood before it.
  struct Call {
    uint32_t index;
    int kind;
    uint32_t i, j;
  };
  std::vector<Call> calls_scratch_, rest_calls_scratch_;
  std::vector<uint8_t> judged_scratch_;
  std::vector<Rigidbody*> integrate_scratch_;
};

}  // namespace engine
