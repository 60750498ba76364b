// The physics step: integrate bodies, sweep for overlapping pairs, diff against the last step's
// contacts and deliver the trigger calls in a stable order (by the colliders' creation order).
#include "platform/engine/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/in_place_list.h"

namespace engine {
namespace {

enum { kEnter, kStay, kExit };

float MaxAbs(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

}  // namespace

// ---- Registration ------------------------------------------------------------------------------

void Rigidbody::OnEnable() { GetEngine().GetPhysics().bodies_.push_back(this); }

void Rigidbody::OnDisable() {
  auto& b = GetEngine().GetPhysics().bodies_;
  b.erase(std::remove(b.begin(), b.end(), this), b.end());
}

void Collider::OnEnable() { GetEngine().GetPhysics().colliders_.push_back(this); }

void Collider::OnDisable() {
  auto& c = GetEngine().GetPhysics().colliders_;
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

Rigidbody* Collider::AttachedBody() const {
  const uint64_t version = GetEngine().HierarchyVersion();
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
  // The step's lists are kept members, so that a steady step allocates nothing.
  std::vector<Contact>& now = now_scratch_;
  now.clear();
  FindContacts(now);

  // Diff the sorted lists: new pairs enter, kept pairs stay, vanished pairs exit (when both sides
  // are still there and enabled; a side that was switched off or destroyed leaves silently).
  std::vector<Contact>& previous = previous_scratch_;
  previous.swap(contacts_);
  contacts_ = now;
  std::vector<std::pair<Contact, int>>& calls = calls_scratch_;
  calls.clear();
  size_t i = 0, j = 0;
  while (i < previous.size() || j < now.size()) {
    if (j == now.size() || (i < previous.size() && previous[i] < now[j])) {
      const Contact& c = previous[i++];
      Collider* a = c.a.Get();
      Collider* b = c.b.Get();
      if (a && b && a->IsActiveAndEnabled() && b->IsActiveAndEnabled()) calls.push_back({c, kExit});
    } else if (i == previous.size() || now[j] < previous[i]) {
      calls.push_back({now[j++], kEnter});
    } else {
      calls.push_back({now[j++], kStay});
      ++i;
    }
  }
  for (auto& [c, kind] : calls) {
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

void Physics::FindContacts(std::vector<Contact>& out) {
  // Bounds and bodies once per collider and step (each collider keeps its shape and bounds
  // until its transform chain changes).
  bounds_scratch_.clear();
  bodies_scratch_.clear();
  for (Collider* c : colliders_) {
    bounds_scratch_.push_back(c->WorldBounds());
    bodies_scratch_.push_back(c->AttachedBody());
  }
  sweep_.FindPairs(bounds_scratch_, pairs_scratch_);
  for (auto [ia, ib] : pairs_scratch_) {
    Collider* a = colliders_[ia];
    Collider* b = colliders_[ib];
    if (!a->is_trigger && !b->is_trigger) continue;
    Rigidbody* body_a = bodies_scratch_[ia];
    Rigidbody* body_b = bodies_scratch_[ib];
    if (!body_a && !body_b) continue;
    if (body_a && body_a == body_b) continue;  // parts of one body do not touch each other
    if (&a->Owner() == &b->Owner()) continue;
    if (!a->RefreshedShape().Overlaps(b->RefreshedShape())) continue;
    if (a->InstanceId() > b->InstanceId()) std::swap(a, b);
    out.push_back({a->InstanceId(), b->InstanceId(), Ref<Collider>(a), Ref<Collider>(b)});
  }
  std::sort(out.begin(), out.end());
}

void Physics::Dispatch(Collider& self, Collider& other, int kind) {
  // Only the components that override this kind's hook are called.
  static constexpr uint32_t kHookOf[] = {kHookTriggerEnter, kHookTriggerStay, kHookTriggerExit};
  const auto hears = [hook = kHookOf[kind]](const auto& c) { return (c->hooks_ & hook) && c->awoken_; };
  // The collider's own object hears of it, and so does its body's object when that is a parent.
  GameObject* targets[2] = {&self.Owner(), nullptr};
  if (Rigidbody* body = self.AttachedBody(); body && &body->Owner() != &self.Owner()) targets[1] = &body->Owner();
  for (GameObject* target : targets) {
    if (!target || !target->ActiveInHierarchy()) continue;
    // Most contacts stay and reach no one: look before listing.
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
