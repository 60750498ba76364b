// The physics step: integrate bodies, sweep for overlapping pairs, diff against the last step's
// contacts and deliver the trigger calls in a stable order (by the colliders' creation order).
#include "platform/engine/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/engine/in_place_list.h"

namespace engine {
namespace {

enum { kEnter, kStay, kExit };

float MaxAbs(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

}  // namespace

// ---- Registration ------------------------------------------------------------------------------

void Rigidbody::OnEnable() {
  Physics& physics = GetEngine().GetPhysics();
  physics.bodies_.push_back(this);
  ++physics.body_enables_;
}

void Rigidbody::OnDisable() {
  auto& b = GetEngine().GetPhysics().bodies_;
  b.erase(std::remove(b.begin(), b.end(), this), b.end());
}

void Collider::OnEnable() {
  Physics& physics = GetEngine().GetPhysics();
  physics.colliders_.push_back(this);
  physics.engine_ = &GetEngine();
  enable_order_ = ++physics.enables_;
  // Ids rise with creation, and colliders are mostly enabled in the order they were made.
  auto& by_id = physics.by_id_;
  const auto at = by_id.empty() || by_id.back()->InstanceId() < InstanceId()
                      ? by_id.end()
                      : std::lower_bound(by_id.begin(), by_id.end(), InstanceId(),
                                         [](const Collider* c, uint64_t id) { return c->InstanceId() < id; });
  by_id.insert(at, this);
  physics.slots_stale_ = true;
  physics.joining_.push_back(this);
}

void Collider::OnDisable() {
  Physics& physics = GetEngine().GetPhysics();
  auto& enabled = physics.colliders_;
  enabled.erase(std::remove(enabled.begin(), enabled.end(), this), enabled.end());
  auto& by_id = physics.by_id_;
  const auto at = std::lower_bound(by_id.begin(), by_id.end(), InstanceId(),
                                   [](const Collider* c, uint64_t id) { return c->InstanceId() < id; });
  if (at != by_id.end() && *at == this) by_id.erase(at);
  physics.slots_stale_ = true;
  physics.Unlist(*this);
}

void Physics::Unlist(Collider& c) {
  if (c.sweep_list_ == kNoList) {
    joining_.erase(std::remove(joining_.begin(), joining_.end(), &c), joining_.end());
    return;
  }
  auto& list = lists_[c.sweep_list_];
  list.erase(std::find_if(list.begin(), list.end(), [&c](const SweepEntry& e) { return e.collider == &c; }));
  c.sweep_list_ = kNoList;
}

Rigidbody* Collider::AttachedBody() const {
  const uint64_t version = Owner().GetEngine().HierarchyVersion();
  if (bodies_version_ != version) {
    bodies_version_ = version;
    bodies_up_.clear();
    for (const Transform* t = &Xform(); t; t = t->Parent())
      for (const auto& c : t->Owner().Components())
        if (auto* b = c->As<Rigidbody>()) bodies_up_.push_back(b);
  }
  // Each object's first body that is not being destroyed counts, if it is enabled.
  const GameObject* skip = nullptr;
  for (size_t i = 0; i < bodies_up_.size(); ++i) {
    Rigidbody* b = bodies_up_[i];
    if (&b->Owner() == skip || b->DestroyPending()) continue;
    if (b->Enabled()) return b;
    skip = &b->Owner();
  }
  return nullptr;
}

// ---- Shapes ------------------------------------------------------------------------------------

void Collider::Refresh() const {
  const Transform& t = Xform();
  const glm::vec3 extent = Extent();
  // NaN values never compare equal, so a collider with a NaN size is worked out each time.
  if (bounds_mark_ == 0 || !t.UnchangedSince(bounds_mark_) || bounds_center_ != center || bounds_extent_ != extent) {
    shape_ = ComputeShape();
    bounds_ = shape_.is_box ? BoundsOf(shape_.box) : BoundsOf(shape_.sphere);
    bounds_mark_ = Transform::ChangeMark();
    bounds_center_ = center;
    bounds_extent_ = extent;
  }
}

const WorldShape& Collider::Shape() const {
  Refresh();
  return shape_;
}

Aabb Collider::WorldBounds() const {
  Refresh();
  return bounds_;
}

namespace {
// A centred collider's centre is its object's position, which the transform keeps between changes.
glm::vec3 WorldCenter(const Transform& t, const glm::vec3& center) {
  return center == glm::vec3(0.0f) ? t.Position() : t.TransformPoint(center);
}
}  // namespace

Obb BoxCollider::WorldBox() const {
  const Transform& t = Xform();
  return {WorldCenter(t, center), glm::abs(size * t.LossyScale()) * 0.5f, t.Rotation()};
}

Sphere SphereCollider::WorldSphere() const {
  const Transform& t = Xform();
  return {WorldCenter(t, center), radius * MaxAbs(t.LossyScale())};
}

std::optional<RayHit> BoxCollider::Raycast(const Ray& ray, float max_distance) const {
  return Intersect(ray, WorldBox(), max_distance);
}

std::optional<RayHit> SphereCollider::Raycast(const Ray& ray, float max_distance) const {
  return Intersect(ray, WorldSphere(), max_distance);
}

// ---- The step ----------------------------------------------------------------------------------

void Physics::Step(float dt) {
  Integrate(dt);
  // The step's lists are kept members, so that a steady step allocates nothing; the lists of this
  // step and the last trade places rather than being copied.
  FindContacts(now_scratch_);
  std::vector<Contact>& previous = previous_scratch_;
  previous.swap(contacts_);
  contacts_.swap(now_scratch_);
  const std::vector<Contact>& now = contacts_;

  // Diff the sorted lists: new pairs enter, kept pairs stay, vanished pairs exit (when both sides
  // are still there and enabled; a side that was switched off or destroyed leaves silently).
  // Listed first (an exit's sides are judged before any call runs), by place in previous (exits)
  // or in now.
  std::vector<std::pair<uint32_t, int>>& calls = calls_scratch_;
  calls.clear();
  size_t i = 0, j = 0;
  while (i < previous.size() || j < now.size()) {
    if (j == now.size() || (i < previous.size() && previous[i] < now[j])) {
      const Contact& c = previous[i];
      Collider* a = c.a.Get();
      Collider* b = c.b.Get();
      if (a && b && a->IsActiveAndEnabled() && b->IsActiveAndEnabled()) calls.push_back({static_cast<uint32_t>(i), kExit});
      ++i;
    } else if (i == previous.size() || now[j] < previous[i]) {
      calls.push_back({static_cast<uint32_t>(j++), kEnter});
    } else {
      calls.push_back({static_cast<uint32_t>(j++), kStay});
      ++i;
    }
  }
  for (auto [index, kind] : calls) {
    const Contact& c = kind == kExit ? previous[index] : now[index];
    // A stay that no object of the pair could hear is passed over, while what it was told of them
    // still holds (no component added, nothing re-parented, no body enabled since the look).
    if (kind == kStay && !(c.hooks & kHookTriggerStay) && engine_->HierarchyVersion() == checked_hierarchy_ &&
        body_enables_ == checked_body_enables_)
      continue;
    Collider* a = c.a.Get();
    Collider* b = c.b.Get();
    if (!a || !b) continue;  // destroyed by an earlier call of this step
    Dispatch(*a, *b, kind);
    if ((a = c.a.Get()) && (b = c.b.Get())) Dispatch(*b, *a, kind);
  }
}

void Physics::Integrate(float dt) {
  // A copy: a body's move may switch bodies on or off.
  integrate_scratch_ = bodies_;
  for (Rigidbody* body : integrate_scratch_) {
    if (body->is_kinematic) continue;
    if (body->use_gravity) body->velocity += gravity * dt;
    const uint32_t c = body->constraints;
    if (c & kFreezePositionX) body->velocity.x = 0;
    if (c & kFreezePositionY) body->velocity.y = 0;
    if (c & kFreezePositionZ) body->velocity.z = 0;
    Transform& t = body->Xform();
    t.SetPosition(t.Position() + body->velocity * dt);
    glm::vec3 w = body->angular_velocity;
    if (c & kFreezeRotationX) w.x = 0;
    if (c & kFreezeRotationY) w.y = 0;
    if (c & kFreezeRotationZ) w.z = 0;
    const float angle = glm::length(w) * dt;
    if (angle > 0) t.SetRotation(glm::angleAxis(angle, glm::normalize(w)) * t.Rotation());
  }
}

namespace {
// NaN keys would break the ordering; such boxes overlap nothing, so they go to the end.
float SortKey(float min_z) { return std::isnan(min_z) ? std::numeric_limits<float>::infinity() : min_z; }
}  // namespace

void Physics::FindContacts(std::vector<Contact>& out) {
  if (slots_stale_) {
    for (size_t k = 0; k < by_id_.size(); ++k) by_id_[k]->step_slot_ = static_cast<uint32_t>(k);
    slots_stale_ = false;
  }
  for (Collider* c : joining_) {
    c->sweep_list_ = c->AttachedBody() ? kWithBody : kWithoutBody;
    lists_[c->sweep_list_].push_back({0, 0, {}, c, nullptr, 0});
  }
  joining_.clear();
  // Bounds and body once per collider and step (each collider keeps its shape and bounds until
  // its transform chain changes); a collider whose body came or went changes lists after the pass.
  // A collider without a body can only find one when the hierarchy changed or a body was enabled.
  out.clear();
  if (by_id_.empty()) return;
  const uint64_t hierarchy = engine_->HierarchyVersion();
  const bool still_without_body = hierarchy == checked_hierarchy_ && body_enables_ == checked_body_enables_;
  checked_hierarchy_ = hierarchy;
  checked_body_enables_ = body_enables_;
  for (uint8_t which : {kWithBody, kWithoutBody}) {
    std::vector<SweepEntry>& list = lists_[which];
    const bool look_for_body = which == kWithBody || !still_without_body;
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      SweepEntry e = list[i];
      Collider& c = *e.collider;
      e.box = c.WorldBounds();
      e.key = SortKey(e.box.min.z);
      e.body = look_for_body ? c.AttachedBody() : nullptr;
      e.slot = c.step_slot_;
      e.hooks = c.Owner().ComponentHooks();
      if (e.body && &e.body->Owner() != &c.Owner()) e.hooks |= e.body->Owner().ComponentHooks();
      if ((e.body ? kWithBody : kWithoutBody) != which) {
        moved_.push_back(e);
        continue;
      }
      list[kept++] = e;
    }
    list.resize(kept);
  }
  for (const SweepEntry& e : moved_) {
    e.collider->sweep_list_ = e.body ? kWithBody : kWithoutBody;
    lists_[e.collider->sweep_list_].push_back(e);
  }
  moved_.clear();
  for (std::vector<SweepEntry>& list : lists_) SortByKey(list);

  // Every pair with a body on at least one side whose bounds overlap: each list's entries start at
  // or after the one before, so a scan from an entry stops at the first that starts beyond its end.
  found_scratch_.clear();
  const std::vector<SweepEntry>& moving = lists_[kWithBody];
  const std::vector<SweepEntry>& still = lists_[kWithoutBody];
  const size_t nm = moving.size(), ns = still.size();
  for (size_t a = 0; a < nm; ++a) {
    const SweepEntry& ea = moving[a];
    for (size_t b = a + 1; b < nm && moving[b].key <= ea.box.max.z; ++b)
      if (ea.box.Overlaps(moving[b].box)) Candidate(ea, moving[b]);
  }
  // A pair across the lists is found from the side that starts first (the one with a body on a tie).
  for (size_t a = 0, s0 = 0; a < nm; ++a) {
    const SweepEntry& ea = moving[a];
    while (s0 < ns && still[s0].key < ea.key) ++s0;
    for (size_t s = s0; s < ns && still[s].key <= ea.box.max.z; ++s)
      if (ea.box.Overlaps(still[s].box)) Candidate(ea, still[s]);
  }
  for (size_t s = 0, m0 = 0; s < ns; ++s) {
    const SweepEntry& es = still[s];
    while (m0 < nm && moving[m0].key <= es.key) ++m0;
    for (size_t m = m0; m < nm && moving[m].key <= es.box.max.z; ++m)
      if (es.box.Overlaps(moving[m].box)) Candidate(moving[m], es);
  }
  SortPairsByFirst(by_id_.size(), found_scratch_, pairs_scratch_, bucket_scratch_);
  hooks_by_slot_.resize(by_id_.size());
  for (const std::vector<SweepEntry>& list : lists_)
    for (const SweepEntry& e : list) hooks_by_slot_[e.slot] = e.hooks;
  for (auto [lo, hi] : pairs_scratch_) {
    Collider* a = by_id_[lo];
    Collider* b = by_id_[hi];
    out.push_back({a->InstanceId(), b->InstanceId(), Ref<Collider>(a), Ref<Collider>(b),
                   hooks_by_slot_[lo] | hooks_by_slot_[hi]});
  }
}

void Physics::Candidate(const SweepEntry& ea, const SweepEntry& eb) {
  const Collider* a = ea.collider;
  const Collider* b = eb.collider;
  if (!a->is_trigger && !b->is_trigger) return;
  if (ea.body && ea.body == eb.body) return;  // parts of one body do not touch each other
  if (&a->Owner() == &b->Owner()) return;
  // In the order they were enabled: the box test works in the first one's frame.
  if (a->enable_order_ > b->enable_order_) std::swap(a, b);
  if (!a->RefreshedShape().Overlaps(b->RefreshedShape())) return;
  found_scratch_.push_back({std::min(ea.slot, eb.slot), std::max(ea.slot, eb.slot)});
}

void Physics::SortByKey(std::vector<SweepEntry>& list) {
  // Insertion sort repairs last step's order in a pass when things moved a little; beyond a budget
  // of moves (a scene loaded, many joined at once) a full sort is cheaper.
  const size_t n = list.size();
  const size_t budget = 8 * n + 64;
  size_t moves = 0;
  for (size_t k = 1; k < n; ++k) {
    if (!(list[k].key < list[k - 1].key)) continue;
    const SweepEntry item = list[k];
    size_t hole = k;
    while (hole > 0 && list[hole - 1].key > item.key) {
      list[hole] = list[hole - 1];
      --hole;
    }
    list[hole] = item;
    moves += k - hole;
    if (moves > budget) {
      std::sort(list.begin(), list.end(), [](const SweepEntry& a, const SweepEntry& b) { return a.key < b.key; });
      return;
    }
  }
}

void Physics::Dispatch(Collider& self, Collider& other, int kind) {
  // Only the components that override this kind's hook are called.
  static constexpr uint32_t kHookOf[] = {kHookTriggerEnter, kHookTriggerStay, kHookTriggerExit};
  const uint32_t hook = kHookOf[kind];
  const auto hears = [hook](const auto& c) { return (c->hooks_ & hook) && c->awoken_; };
  // The collider's own object hears of it, and so does its body's object when that is a parent.
  // (A collider without a parent has its body, if any, on its own object.)
  GameObject* targets[2] = {&self.Owner(), nullptr};
  if (self.Xform().Parent())
    if (Rigidbody* body = self.AttachedBody(); body && &body->Owner() != &self.Owner()) targets[1] = &body->Owner();
  for (GameObject* target : targets) {
    // Most contacts stay and reach no one: an object none of whose components has the hook is
    // passed over without a look at them.
    if (!target || !(target->ComponentHooks() & hook) || !target->ActiveInHierarchy()) continue;
    // Look before listing.
    const auto& components = target->Components();
    if (std::none_of(components.begin(), components.end(), hears)) continue;
    const Ref<Collider> other_ref(other);
    // Listed first: a call may add or remove components.
    InPlaceList<Ref<Component>, 8> listeners;
    for (const auto& c : components)
      if (hears(c)) listeners.push_back(Ref<Component>(c.get()));
    for (size_t k = 0; k < listeners.size(); ++k) {
      Component* c = listeners[k].Get();
      if (!c || !other_ref) continue;
      if (kind == kEnter) c->OnTriggerEnter(other);
      else if (kind == kStay) c->OnTriggerStay(other);
      else c->OnTriggerExit(other);
    }
  }
}

// ---- Queries -----------------------------------------------------------------------------------

std::vector<RaycastHit> Physics::RaycastAll(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                            bool include_triggers) const {
  std::vector<RaycastHit> hits;
  const Ray ray{origin, direction};
  for (Collider* c : colliders_) {
    if (c->is_trigger && !include_triggers) continue;
    if (auto h = c->Raycast(ray, max_distance)) hits.push_back({c, h->distance, h->point, h->normal});
  }
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
  return hits;
}

std::optional<RaycastHit> Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                           bool include_triggers) const {
  auto hits = RaycastAll(origin, direction, max_distance, include_triggers);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 center, float radius) const {
  std::vector<Collider*> out;
  const WorldShape sphere{false, {}, {center, radius}};
  for (Collider* c : colliders_)
    if (c->Shape().Overlaps(sphere)) out.push_back(c);
  return out;
}

}  // namespace engine
