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
  SweepList& list = lists_[c.sweep_list_];
  const auto at = std::find_if(list.items.begin(), list.items.end(), [&c](const SweepItem& i) { return i.collider == &c; });
  list.entries.erase(list.entries.begin() + (at - list.items.begin()));
  list.items.erase(at);
  SetList(c, kNoList);
}

// The transforms of the colliders without a body are watched, so that a step in which none of
// them moved need not look at them.
void Physics::SetList(Collider& c, uint8_t list) {
  if (c.sweep_list_ == kWithoutBody) c.Xform().Watch(-1);
  c.sweep_list_ = list;
  if (list == kWithoutBody) c.Xform().Watch(1);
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

void Collider::Recompute() const {
  xform_ = &Xform();
  shape_.is_box = is_box_;
  if (is_box_) {
    FrameInto(static_cast<const BoxCollider*>(this)->WorldBox(), shape_.box);
    bounds_ = BoundsOf(shape_.box);
  } else {
    shape_.sphere = static_cast<const SphereCollider*>(this)->WorldSphere();
    bounds_ = BoundsOf(shape_.sphere);
  }
  bounds_mark_ = Transform::ChangeMark();
  bounds_center_ = center;
  bounds_extent_ = Extent();
  ++shape_version_;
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
  // or in now. The last step's contacts name places of its own id-ordered list; while no collider
  // came or went both lists share them, and a pair's key orders it as its ids do.
  //
  // A stay that no object of the pair could hear is passed over while what the step was told of
  // them still holds (no component added, nothing re-parented, no body enabled since the look), so
  // such stays are not listed at all; a call that breaks that has the rest listed again, every
  // stay in its turn. Each listed call keeps where the walk of both lists stood before it.
  if (previous.empty() && now.empty()) return;
  const std::vector<SlotInfo>& was = renumbered_ ? previous_slots_ : slots_;
  const auto trusted = [this] {
    return engine_->HierarchyVersion() == checked_hierarchy_ && body_enables_ == checked_body_enables_;
  };
  std::vector<uint8_t>& judged = judged_scratch_;  // by place in previous: exits to be called
  judged.assign(previous.size(), 0);
  const auto list = [&](auto previous_key, auto now_key, size_t i, size_t j, bool first, bool every_stay,
                        std::vector<Call>& calls) {
    calls.clear();
    while (i < previous.size() || j < now.size()) {
      const Call at{0, kExit, static_cast<uint32_t>(i), static_cast<uint32_t>(j)};
      if (j == now.size() || (i < previous.size() && previous_key(i) < now_key(j))) {
        if (first) {
          Collider* a = was[previous[i].Lo()].ref.Get();
          Collider* b = was[previous[i].Hi()].ref.Get();
          judged[i] = a && b && a->IsActiveAndEnabled() && b->IsActiveAndEnabled();
        }
        if (judged[i]) calls.push_back({static_cast<uint32_t>(i), kExit, at.i, at.j});
        ++i;
      } else if (i == previous.size() || now_key(j) < previous_key(i)) {
        calls.push_back({static_cast<uint32_t>(j++), kEnter, at.i, at.j});
      } else {
        if (every_stay || (now[j].hooks & kHookTriggerStay)) calls.push_back({static_cast<uint32_t>(j), kStay, at.i, at.j});
        ++j;
        ++i;
      }
    }
  };
  const auto list_from = [&](size_t i, size_t j, bool first, bool every_stay, std::vector<Call>& calls) {
    if (!renumbered_) {
      list([&](size_t k) { return previous[k].key; }, [&](size_t k) { return now[k].key; }, i, j, first, every_stay,
           calls);
    } else {
      const auto ids = [](const std::vector<SlotInfo>& slots, const Contact& c) {
        return std::pair(slots[c.Lo()].id, slots[c.Hi()].id);
      };
      list([&](size_t k) { return ids(was, previous[k]); }, [&](size_t k) { return ids(slots_, now[k]); }, i, j, first,
           every_stay, calls);
    }
  };
  std::vector<Call>* calls = &calls_scratch_;
  bool every_stay = !trusted();
  list_from(0, 0, true, every_stay, *calls);
  for (size_t k = 0; k < calls->size(); ++k) {
    const Call call = (*calls)[k];
    const Contact& c = call.kind == kExit ? previous[call.index] : now[call.index];
    if (call.kind == kStay && !(c.hooks & kHookTriggerStay) && trusted()) continue;
    const std::vector<SlotInfo>& slots = call.kind == kExit ? was : slots_;
    const Ref<Collider>& ra = slots[c.Lo()].ref;
    const Ref<Collider>& rb = slots[c.Hi()].ref;
    Collider* a = ra.Get();
    Collider* b = rb.Get();
    if (a && b) {  // else destroyed by an earlier call of this step
      Dispatch(*a, *b, call.kind);
      if ((a = ra.Get()) && (b = rb.Get())) Dispatch(*b, *a, call.kind);
    }
    if (!every_stay && !trusted()) {
      // The rest, from just after this call, with every stay.
      every_stay = true;
      list_from(call.i + (call.kind != kEnter), call.j + (call.kind != kExit), false, true, rest_calls_scratch_);
      calls = &rest_calls_scratch_;
      k = static_cast<size_t>(-1);
    }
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
constexpr size_t kLookAhead = 8;  // colliders fetched ahead in the step's pass over them
// NaN keys would break the ordering; such boxes overlap nothing, so they go to the end.
float SortKey(float min_z) { return std::isnan(min_z) ? std::numeric_limits<float>::infinity() : min_z; }
}  // namespace

void Physics::Renumber() {
  slots_.resize(by_id_.size());
  for (size_t k = 0; k < by_id_.size(); ++k) {
    Collider* c = by_id_[k];
    c->step_slot_ = static_cast<uint32_t>(k);
    slots_[k] = {c->InstanceId(), Ref<Collider>(c), 0};
  }
  for (SweepList& list : lists_)
    for (size_t i = 0; i < list.size(); ++i) {
      const uint32_t slot = list.items[i].collider->step_slot_;
      list.entries[i].slot = slot;
      slots_[slot].hooks = list.items[i].hooks;
    }
  slots_stale_ = false;
}

// What the sweep and the candidate pairs read of a collider's shape, as last worked out.
void Physics::Describe(const Collider& c, SweepEntry& e, SweepItem& item) {
  e.box = c.bounds_;
  e.key = SortKey(e.box.min.z);
  const WorldShape& shape = c.shape_;
  const bool aligned = shape.is_box && shape.box.aligned;
  item.flags = static_cast<uint8_t>((item.flags & kTrigger) | (aligned ? kAlignedBox : 0));
  item.shape_version = c.shape_version_;
  item.center = shape.box.center;
  item.half = shape.box.half_extents;
}

namespace {
uint32_t HearingHooks(const Collider& c, const Rigidbody* body) {
  uint32_t hooks = c.Owner().ComponentHooks();
  if (body && &body->Owner() != &c.Owner()) hooks |= body->Owner().ComponentHooks();
  return hooks;
}
}  // namespace

// Inline: the sweep judges thousands of these a step.
inline void Physics::Candidate(const SweepItem& a, uint32_t a_slot, const SweepItem& b, uint32_t b_slot) {
  if (!((a.flags | b.flags) & kTrigger)) return;
  if (a.body && a.body == b.body) return;  // parts of one body do not touch each other
  if (a.owner == b.owner) return;
  // Two unturned boxes that plainly overlap are answered from the step's own copy of their shapes,
  // as the full test answers them; the rest take the full test.
  if (!((a.flags & b.flags & kAlignedBox) && UnturnedBoxesPlainlyOverlap(a.center, a.half, b.center, b.half))) {
    // In the order they were enabled: the box test works in the first one's frame.
    const Collider* ca = a.collider;
    const Collider* cb = b.collider;
    if (ca->enable_order_ > cb->enable_order_) std::swap(ca, cb);
    if (!ca->RefreshedShape().Overlaps(cb->RefreshedShape())) return;
  }
  found_scratch_.push_back(Contact::KeyOf(std::min(a_slot, b_slot), std::max(a_slot, b_slot)));
}

void Physics::FindContacts(std::vector<Contact>& out) {
  // The last step's contacts keep the places they were found at until this step's calls are made.
  renumbered_ = slots_stale_;
  if (renumbered_) {
    previous_slots_.swap(slots_);
    Renumber();
  }
  // Bounds and body once per collider and step (each collider keeps its shape and bounds until
  // its transform chain or its own values change); a collider whose body came or went changes
  // lists after the pass. A collider without a body can only find one when the hierarchy changed
  // or a body was enabled, and an object's hooks change only with the hierarchy.
  out.clear();
  if (by_id_.empty()) return;
  const uint64_t hierarchy = engine_->HierarchyVersion();
  const bool unchanged = hierarchy == checked_hierarchy_ && body_enables_ == checked_body_enables_;
  checked_hierarchy_ = hierarchy;
  checked_body_enables_ = body_enables_;
  // At the end of each step's pass every collider without a body has its shape right and its
  // transforms watched: while none of those moved, only its own values can have changed.
  const bool still_unmoved = unchanged && Transform::WatchedChanges() == checked_watched_;
  checked_watched_ = Transform::WatchedChanges();
  for (Collider* c : joining_) {
    Rigidbody* body = c->AttachedBody();
    SetList(*c, body ? kWithBody : kWithoutBody);
    c->Recompute();
    SweepEntry e{0, c->step_slot_, {}};
    SweepItem item{c, body, &c->Owner(), HearingHooks(*c, body), 0, 0, {}, {}};
    Describe(*c, e, item);
    slots_[e.slot].hooks = item.hooks;
    // Listed with no trigger flag: the pass below reads it, as it does for every collider.
    lists_[c->sweep_list_].Push(e, item);
  }
  joining_.clear();
  for (uint8_t which : {kWithBody, kWithoutBody}) {
    SweepList& list = lists_[which];
    const bool look_for_body = which == kWithBody || !unchanged;
    const bool unmoved = which == kWithoutBody && still_unmoved;
    bool leaving = false;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      // The colliders lie apart in memory: asking for one a few ahead overlaps the waits.
      if (i + kLookAhead < n) __builtin_prefetch(&list.items[i + kLookAhead].collider->is_trigger);
      SweepEntry& e = list.entries[i];
      SweepItem& item = list.items[i];
      const Collider& c = *item.collider;
      if (look_for_body) {
        // While no body was enabled and the hierarchy is the same, the body found last holds as
        // long as it is still enabled and not being destroyed (the nearer ones were passed over
        // for reasons that still hold).
        Rigidbody* body = unchanged && item.body && item.body->Enabled() && !item.body->DestroyPending()
                              ? item.body
                              : c.AttachedBody();
        if (body != item.body || !unchanged) {
          item.body = body;
          item.hooks = HearingHooks(c, body);
          slots_[e.slot].hooks = item.hooks;
          leaving |= (body ? kWithBody : kWithoutBody) != which;
        }
      }
      item.flags = static_cast<uint8_t>((item.flags & ~kTrigger) | (c.is_trigger ? kTrigger : 0));
      if (!(unmoved ? c.OwnValuesKept() : c.Kept())) c.Recompute();
      if (c.shape_version_ != item.shape_version) Describe(c, e, item);
    }
    if (!leaving) continue;
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if ((list.items[i].body ? kWithBody : kWithoutBody) != which) {
        moved_.Push(list.entries[i], list.items[i]);
        continue;
      }
      list.entries[kept] = list.entries[i];
      list.items[kept++] = list.items[i];
    }
    list.entries.resize(kept);
    list.items.resize(kept);
  }
  for (size_t i = 0; i < moved_.size(); ++i) {
    const SweepItem& item = moved_.items[i];
    SetList(*item.collider, item.body ? kWithBody : kWithoutBody);
    lists_[item.collider->sweep_list_].Push(moved_.entries[i], item);
  }
  moved_.entries.clear();
  moved_.items.clear();
  for (SweepList& list : lists_) SortByKey(list);

  // Every pair with a body on at least one side whose bounds overlap: each list's entries start at
  // or after the one before, so a scan from an entry stops at the first that starts beyond its end.
  // The boxes' overlaps are noted without a branch on each answer (which would be a coin toss), and
  // the candidate pairs judged afterwards.
  const std::vector<SweepEntry>& moving = lists_[kWithBody].entries;
  const std::vector<SweepEntry>& still = lists_[kWithoutBody].entries;
  const std::vector<SweepItem>& moving_items = lists_[kWithBody].items;
  const std::vector<SweepItem>& still_items = lists_[kWithoutBody].items;
  const size_t nm = moving.size(), ns = still.size();
  std::vector<std::pair<uint32_t, uint32_t>>& near = near_scratch_;
  size_t near_moving = 0, count = 0;
  const auto room = [&near, &count](size_t more) {
    if (near.size() < count + more) near.resize(2 * (count + more));
  };
  for (size_t a = 0; a < nm; ++a) {
    const SweepEntry& ea = moving[a];
    size_t end = a + 1;
    while (end < nm && moving[end].key <= ea.box.max.z) ++end;
    room(end - a - 1);
    for (size_t b = a + 1; b < end; ++b) {
      near[count] = {static_cast<uint32_t>(a), static_cast<uint32_t>(b)};
      count += ea.box.Overlaps(moving[b].box);
    }
  }
  near_moving = count;
  // A pair across the lists is found from the side that starts first (the one with a body on a tie).
  for (size_t a = 0, s0 = 0; a < nm; ++a) {
    const SweepEntry& ea = moving[a];
    while (s0 < ns && still[s0].key < ea.key) ++s0;
    if (s0 == ns) break;  // nothing still starts after this one or any later one
    size_t end = s0;
    while (end < ns && still[end].key <= ea.box.max.z) ++end;
    room(end - s0);
    for (size_t s = s0; s < end; ++s) {
      near[count] = {static_cast<uint32_t>(a), static_cast<uint32_t>(s)};
      count += ea.box.Overlaps(still[s].box);
    }
  }
  for (size_t s = 0, m0 = 0; s < ns; ++s) {
    const SweepEntry& es = still[s];
    while (m0 < nm && moving[m0].key <= es.key) ++m0;
    if (m0 == nm) break;
    size_t end = m0;
    while (end < nm && moving[end].key <= es.box.max.z) ++end;
    room(end - m0);
    for (size_t m = m0; m < end; ++m) {
      near[count] = {static_cast<uint32_t>(m), static_cast<uint32_t>(s)};
      count += es.box.Overlaps(moving[m].box);
    }
  }
  found_scratch_.clear();
  for (size_t k = 0; k < count; ++k) {
    const auto [m, other] = near[k];
    const std::vector<SweepEntry>& list = k < near_moving ? moving : still;
    const std::vector<SweepItem>& items = k < near_moving ? moving_items : still_items;
    Candidate(moving_items[m], moving[m].slot, items[other], list[other].slot);
  }
  SortPairKeys(by_id_.size(), found_scratch_, pairs_scratch_, bucket_scratch_);
  out.resize(pairs_scratch_.size());
  for (size_t k = 0; k < out.size(); ++k) {
    const uint64_t key = pairs_scratch_[k];
    out[k] = {key, slots_[key >> 32].hooks | slots_[key & 0xffffffffu].hooks};
  }
}

void Physics::SortByKey(SweepList& list) {
  // Insertion sort repairs last step's order in a pass when things moved a little; beyond a budget
  // of moves (a scene loaded, many joined at once) a full sort is cheaper.
  std::vector<SweepEntry>& entries = list.entries;
  std::vector<SweepItem>& items = list.items;
  const size_t n = entries.size();
  const size_t budget = 8 * n + 64;
  size_t moves = 0;
  for (size_t k = 1; k < n; ++k) {
    if (!(entries[k].key < entries[k - 1].key)) continue;
    const SweepEntry entry = entries[k];
    const SweepItem item = items[k];
    size_t hole = k;
    while (hole > 0 && entries[hole - 1].key > entry.key) {
      entries[hole] = entries[hole - 1];
      items[hole] = items[hole - 1];
      --hole;
    }
    entries[hole] = entry;
    items[hole] = item;
    moves += k - hole;
    if (moves > budget) {
      std::vector<uint32_t>& order = order_scratch_;
      order.resize(n);
      for (uint32_t o = 0; o < n; ++o) order[o] = o;
      std::sort(order.begin(), order.end(), [&entries](uint32_t a, uint32_t b) { return entries[a].key < entries[b].key; });
      SweepList& sorted = sorted_scratch_;
      sorted.entries.resize(n);
      sorted.items.resize(n);
      for (size_t o = 0; o < n; ++o) {
        sorted.entries[o] = entries[order[o]];
        sorted.items[o] = items[order[o]];
      }
      entries.swap(sorted.entries);
      items.swap(sorted.items);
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
