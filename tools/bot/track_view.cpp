// Reading the track ahead and scoring lanes.
#include "tools/bot/track_view.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/track/cash_pick.h"
#include "game/track/change_ramp_width.h"
#include "game/track/donut_pickable.h"
#include "game/track/flames.h"
#include "game/track/hammer.h"
#include "game/track/magnet_pickable.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"

namespace tools::bot {
namespace {

using Type = game::DonutPickable::DonutPickableType;

uint64_t KeyOf(glm::vec3 p, ThingKind kind) {
  auto q = [](float v) { return static_cast<uint64_t>(static_cast<int64_t>(std::lround(v * 10.0f))); };
  uint64_t h = 1469598103934665603ull;
  for (uint64_t v : {q(p.x), q(p.y), q(p.z), static_cast<uint64_t>(kind)}) h = (h ^ v) * 1099511628211ull;
  return h;
}

// The world bounds of an object's own enabled collider, if it has one.
std::optional<engine::Aabb> ColliderBounds(engine::GameObject& obj) {
  engine::Collider* c = obj.GetComponent<engine::Collider>();
  if (!c || !c->Enabled()) return std::nullopt;
  return c->WorldBounds();
}

// The span of an object's own collider, or a unit span around it. Its key is left for the caller
// to take from the object's position, and only for what it keeps: most of a track is out of range.
TrackThing SpanOf(engine::GameObject& obj, ThingKind kind) {
  const glm::vec3 p = obj.Xform().Position();
  TrackThing t{kind, p.x - 0.5f, p.x + 0.5f, p.z - 0.5f, 0, p.z + 0.5f};
  if (const std::optional<engine::Aabb> b = ColliderBounds(obj)) {
    t.x_min = b->min.x;
    t.x_max = b->max.x;
    t.z = b->min.z;
    t.z_far = b->max.z;
  }
  return t;
}

bool IsMachine(Type t) {
  switch (t) {
    case Type::IncreaseDonut: case Type::Hurdle: case Type::None: case Type::Fall: case Type::Flame:
    case Type::ExtraPath:
      return false;
    default:
      return true;
  }
}

float ValueOf(ThingKind kind, const BotStyle& style) {
  switch (kind) {
    case ThingKind::GoodMachine: return style.good_machine;
    case ThingKind::BadMachine: return style.bad_machine;
    case ThingKind::FreeDonut: return style.free_donut;
    case ThingKind::Cash: return style.cash;
    case ThingKind::Hazard: return style.hazard;
    case ThingKind::NarrowSection: return 0;
    case ThingKind::MagnetOffer: case ThingKind::MachineOffer: return 0;
  }
  return 0;
}

}  // namespace

TrackAhead ReadTrackAhead(engine::Engine& engine, glm::vec3 runner, float range) {
  TrackAhead ahead;
  ahead.line_front = runner.z;
  float sure = 1e30f;
  std::vector<TrackThing>& out = ahead.things;
  const std::vector<game::DonutPickable*> pickables = engine.FindObjectsOfType<game::DonutPickable>();
  // A donut of the line carries a pickup too: it is measured, and only free ones on the track count.
  for (game::DonutPickable* p : pickables) {
    if (!p->Enabled() || p->Owner().Tag() != "Player") continue;
    if (const std::optional<engine::Aabb> b = ColliderBounds(p->Owner())) {
      ahead.line_reach = std::max({ahead.line_reach, runner.x - b->min.x, b->max.x - runner.x});
      ahead.line_front = std::max(ahead.line_front, b->max.z);
      const float half = (b->max.x - b->min.x) / 2, centre = (b->max.x + b->min.x) / 2;
      sure = std::min(sure, half - std::abs(centre - runner.x));
    }
  }
  ahead.sure_reach = sure < 1e29f ? sure : kLineReach;
  const float z_to = ahead.line_front + range;
  auto keep = [&](engine::GameObject& obj, ThingKind kind) {
    TrackThing t = SpanOf(obj, kind);
    if (!(t.z_far >= runner.z && t.z <= z_to)) return;
    t.key = KeyOf(obj.Xform().Position(), kind);
    out.push_back(t);
  };
  for (game::DonutPickable* p : pickables) {
    if (!p->Enabled()) continue;
    engine::GameObject& obj = p->Owner();
    if (obj.Tag() == "Player") continue;
    const Type type = p->PickType;
    if (type == Type::IncreaseDonut) keep(obj, ThingKind::FreeDonut);
    else if (type == Type::Hurdle || type == Type::Fall || type == Type::Flame) keep(obj, ThingKind::Hazard);
    else if (IsMachine(type) && !p->Spent())
      keep(obj, p->objType == game::ObjectType::Bad ? ThingKind::BadMachine
                : p->isRewarded               ? ThingKind::MachineOffer
                                              : ThingKind::GoodMachine);
  }
  for (game::Magnet_Pickable* m : engine.FindObjectsOfType<game::Magnet_Pickable>())
    if (m->Enabled() && m->col && m->col->Enabled()) keep(m->Owner(), ThingKind::MagnetOffer);
  for (game::Flames* f : engine.FindObjectsOfType<game::Flames>())
    if (f->Enabled()) keep(f->Owner(), ThingKind::Hazard);
  for (game::Hammer* h : engine.FindObjectsOfType<game::Hammer>())
    if (h->Enabled()) keep(h->Owner(), ThingKind::Hazard);
  for (game::CashPick* c : engine.FindObjectsOfType<game::CashPick>())
    if (c->Enabled()) keep(c->Owner(), ThingKind::Cash);
  for (game::ChangeRampWidth* w : engine.FindObjectsOfType<game::ChangeRampWidth>())
    if (w->Enabled()) keep(w->Owner(), ThingKind::NarrowSection);
  // Scene order can change with content edits; the plan must not.
  std::sort(out.begin(), out.end(), [](const TrackThing& a, const TrackThing& b) {
    return a.z != b.z ? a.z < b.z : a.key < b.key;
  });
  return ahead;
}

float BestLane(const std::vector<TrackThing>& things, const BotStyle& style, float z_from, float current,
               float half_width, float reach, float sure_reach) {
  constexpr float kStep = 0.1f;
  float best_x = std::clamp(current, -half_width, half_width);
  float best_score = -1e30f;
  // What each thing is worth does not depend on the lane tried: weighed once, in the same order.
  struct Weighed {
    float x_min, x_max, weight, reach;
  };
  std::vector<Weighed> weighed;
  weighed.reserve(things.size());
  bool narrow = false;
  for (const TrackThing& t : things) {
    if (t.kind == ThingKind::NarrowSection) {
      narrow = true;
      continue;
    }
    const float nearness = 1.0f / (1.0f + 0.25f * std::max(0.0f, t.z - z_from));
    // A machine works on the donuts that pass through it: each of them must, or the ones that
    // miss it arrive unfinished (a bad cake at the finish). What one donut meets counts otherwise.
    const float r = t.kind == ThingKind::GoodMachine ? sure_reach : reach;
    weighed.push_back({t.x_min, t.x_max, ValueOf(t.kind, style) * nearness, r});
  }
  const int steps = static_cast<int>(std::floor(2 * half_width / kStep + 0.5f));
  for (int i = 0; i <= steps; ++i) {
    const float x = -half_width + static_cast<float>(i) * kStep;
    float score = -0.3f * std::abs(x - current) - 0.05f * std::abs(x);
    for (const Weighed& w : weighed)
      if (x + w.reach >= w.x_min && x - w.reach <= w.x_max) score += w.weight;
    // The split: the road's middle is the gap between the lanes.
    if (narrow && std::abs(x) < game::ChangeRampWidth::kLaneInner + 0.1f) score -= 5;
    if (score > best_score + 1e-4f) {
      best_score = score;
      best_x = x;
    }
  }
  return best_x;
}

}  // namespace tools::bot
