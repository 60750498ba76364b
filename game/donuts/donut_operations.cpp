// The machine operations on one donut: rolling, cutting, frying, burning, colouring, the glaze,
// the toppings, the rewarded toppings and the chef, with the pop and delay routines. Each shows and
// hides layers and requests its feedback from the managers that exist (particles, sounds, cash
// labels, the runner's slow-down); a missing manager just skips its part. Main thread only.
#include <utility>

#include "game/core/shown.h"
#include "game/donuts/donut_properties.h"
#include "game/donuts/machine_movement.h"
#include "game/economy/cash_anim.h"
#include "game/presentation/particle_manager.h"
#include "game/presentation/sound_manager.h"
#include "game/runner/player_movement.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/material.h"
#include "platform/engine/render.h"
#include "platform/tween.h"

namespace game {
namespace {

constexpr float kHopHeight = 0.25f;
constexpr float kDipHeight = -0.45f;
constexpr float kStepDelay = 0.5f;  // between a machine's touch and its result

void Play(SoundType type, float vol) {
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayOnShot(type, vol);
}

// The machine burst at `at` (nothing for an absent object or without the particle manager).
void Burst(const engine::GameObject* at) {
  ParticleManager* particles = ParticleManager::Instance();
  if (!particles || !at) return;
  particles->spawnParticles(ParticleType::PickMachine, at->Xform().Position(), glm::vec3(0), nullptr);
}

void SlowDown(float seconds) {
  if (PlayerMovement* runner = CurrentRunner()) runner->SlowTimer = seconds;
}

// Either variant of the layer is shown.
bool LayerShown(const DonutItems& layer) { return IsShown(layer.GetObjectByHierachy()); }

}  // namespace

// ---- Feedback shared by the operations ---------------------------------------------------------

namespace {

// Start a routine on `donut` only while it can run one (a hidden donut gets no feedback).
void Run(DonutProperties& donut, engine::Routine routine) {
  if (donut.Owner().ActiveInHierarchy()) donut.StartRoutine(std::move(routine));
}

void Pop(DonutProperties& donut, float multiplier, float speed) {
  Run(donut, donut.Scale(engine::Ref<engine::GameObject>(&donut.Owner()), multiplier, 0, speed));
}

void ShowCash(DonutProperties& donut, int amount, ObjectType type) {
  if (CashAnim* labels = CashAnim::Instance()) labels->Generate(donut.Xform(), amount, type);
}

void Hop(DonutProperties& donut) {
  engine::Transform& t = donut.Xform();
  tween::MoveY(t, t.Position().y + kHopHeight, 1).SetEase(donut.JumpCurve).SetTarget(donut.Owner());
}

// One full spin about the vertical axis (through the Euler angles, not the shortest arc).
void Turn(DonutProperties& donut) {
  tween::RotateTo(donut.Xform(), glm::vec3(0, -360, 0), 1, tween::RotateMode::FastBeyond360)
      .SetTarget(donut.Owner());
}

void Dip(DonutProperties& donut) {
  engine::Ref<engine::GameObject> owner(&donut.Owner());
  tween::MoveY(donut.Xform(), kDipHeight, 1)
      .SetEase(tween::Ease::OutSine)
      .SetTarget(donut.Owner())
      .OnComplete([owner] {
        if (owner) tween::MoveY(owner->Xform(), 0, 1).SetEase(tween::Ease::OutSine).SetTarget(*owner);
      });
}

}  // namespace

// ---- Routines ----------------------------------------------------------------------------------

engine::Routine DonutProperties::Scale(engine::Ref<engine::GameObject> obj, float Multiplyer, float delay,
                                       float speed) {
  if (delay != 0)
    co_await engine::Seconds{delay};
  else
    co_await engine::NextFrame{};
  // The runner's pop curve, read in place each frame (no copy).
  engine::Ref<PlayerMovement> runner(CurrentRunner());
  // A pop that could never reach its end leaves the size alone.
  if (!(speed > 0)) co_return;
  float t = 0;
  for (;;) {
    if (t >= 1 || !obj) co_return;
    t += GetEngine().GetTime().DeltaTime() * speed;
    const float c = runner ? runner->AnimBehavior.Evaluate(t) : 0.0f;
    obj->Xform().SetLocalScale(initObjSize_ + glm::vec3(1) * Multiplyer * c);
    co_await engine::NextFrame{};
  }
}

engine::Routine DonutProperties::Delay(std::function<void()> Callback, float t) {
  co_await engine::Seconds{t};
  if (Callback) Callback();
}

// ---- Production steps --------------------------------------------------------------------------

void DonutProperties::Roll(ObjectType objType, int amount) {
  Hop(*this);
  DonutType* d = CurrentDesign();
  if (!d || !d->Rolled.GetObj(objType)) return;
  if (IsShown(d->Rolled.GetObj(objType)) || LayerShown(d->Fryed) || LayerShown(d->CuttedDough)) return;
  Hop(*this);
  SlowDown(0.3f);
  Run(*this, Delay(
                 [this, objType, amount] {
                   DonutType* design = CurrentDesign();
                   if (!design) return;
                   engine::GameObject* rolled = design->Rolled.GetObj(objType);
                   SetShown(rolled, true);
                   // The dough ball goes whichever look it has: a bad roller's bad variant is
                   // not the ball that was shown.
                   SetShown(design->Dough.GetObj(objType), false);
                   SetShown(design->Dough.GetObjectByHierachy(), false);
                   if (rolled) {
                     // Rolled dough grows from flat to full height.
                     rolled->Xform().SetLocalScale(glm::vec3(1, 0, 1));
                     tween::ScaleY(rolled->Xform(), 1, 0.5f).SetTarget(*rolled);
                   }
                   Burst(rolled);
                   Pop(*this, 0.5f, 2);
                   ShowCash(*this, amount, objType);
                   Play(SoundType::liquid, 1);
                   isRolled = true;
                 },
                 kStepDelay));
}

void DonutProperties::CutDough(ObjectType /*objType*/, int amount, MachineMovement* stand) {
  DonutType* d = CurrentDesign();
  if (!d || LayerShown(d->Fryed) || !isRolled || isCuted) return;
  // The sheet is cut whichever look it has (a bad roller shows the bad one).
  SetShown(d->Rolled.Good, false);
  SetShown(d->Rolled.GetObjectByHierachy(), false);
  const int s = ShopDonutSelection();
  if (s >= 0 && s <= 2 && s < static_cast<int>(AllObjs.size())) {
    Index = s;
    SetShown(AllObjs[static_cast<size_t>(s)].CuttedDough.Good, true);
  }
  if (stand) stand->StartMoving();
  SlowDown(0.5f);
  Pop(*this, 1.4f, 2);
  ShowCash(*this, amount, ObjectType::Good);
  if (DonutType* now = CurrentDesign()) Burst(now->rainbowTopping.Good.Get());
  Play(SoundType::poof, 1);
  isCuted = true;
}

void DonutProperties::Fry(ObjectType objType, int amount) {
  Dip(*this);
  SlowDown(0.5f);
  if (!isCuted) return;
  DonutType* d = CurrentDesign();
  if (!d || IsShown(d->Fryed.Bad.Get())) return;  // a burnt donut is not fried again
  Run(*this, Delay(
                 [this, objType, amount] {
                   DonutType* design = CurrentDesign();
                   if (!design) return;
                   SetShown(design->Dough.GetObjectByHierachy(), false);
                   SetShown(design->CuttedDough.GetObjectByHierachy(), false);
                   const bool good = objType == ObjectType::Good;
                   if (!good) SetShown(StinkyParticles, false);
                   // With no burnt look the good body stays: a donut never loses its body.
                   engine::GameObject* body = design->Fryed.GetObj(objType);
                   engine::GameObject* other = good ? design->Fryed.Bad.Get() : design->Fryed.Good.Get();
                   SetShown(body, true);
                   if (other != body) SetShown(other, false);
                   if (!IsBaked) Play(good ? SoundType::liquid : SoundType::PickBadObj, good ? 0.5f : 1.0f);
                   Burst(body);
                   Pop(*this, 1, 2);
                   if (!IsBaked) ShowCash(*this, amount, objType);
                   IsBaked = true;
                 },
                 kStepDelay));
}

void DonutProperties::Flame(ObjectType /*objType*/, int /*amount*/) {
  DonutType* d = CurrentDesign();
  if (!d || !IsShown(d->Fryed.Good.Get())) return;
  engine::GameObject* burnt = d->Fryed.GetObj(ObjectType::Bad);
  if (burnt == d->Fryed.Good.Get()) return;  // no burnt look to swap to
  SetShown(d->Fryed.Good, false);
  SetShown(burnt, true);
}

// ---- Coating -----------------------------------------------------------------------------------

void DonutProperties::changeColor(const glm::vec4& clr, ObjectType objType, ColorLayer /*layer*/, int amount,
                                  bool canGenerateIncome) {
  DonutType* d = CurrentDesign();
  if (!d || !LayerShown(d->Fryed)) return;
  engine::GameObject* cream = d->LiquidCream.GetObj(objType);
  SetShown(cream, true);
  if (cream) {
    // A cream built of several parts is tinted as a whole. Per-renderer overrides: the cream
    // material stays shared by every donut. The list and block are kept and assigned over, so a
    // tint on every pick-up allocates nothing.
    thread_local std::vector<engine::MeshRenderer*> renderers;
    thread_local engine::MaterialPropertyBlock block;
    cream->GetComponentsInChildren(renderers, true);
    for (engine::MeshRenderer* renderer : renderers) {
      block = renderer->GetPropertyBlock();
      block.SetColor(engine::kMainColor, clr);
      renderer->SetPropertyBlock(block);
    }
  }
  Pop(*this, 0.5f, 4);
  if (canGenerateIncome) ShowCash(*this, amount, objType);
  Burst(cream);
  Play(SoundType::liquid, 1);
}

void DonutProperties::RainbowColor(ObjectType objType, int /*amount*/) {
  DonutType* d = CurrentDesign();
  if (!d) return;
  SetShown(d->Dough.Good, false);
  SetShown(d->Fryed.Bad, false);
  SetShown(d->Fryed.Good, true);
  SetShown(d->LiquidCream.GetObjectByHierachy(), false);
  SetShown(d->rainbow.GetObj(objType), true);
  Pop(*this, 0.5f, 2);
  Play(SoundType::liquid, 1);
}

// ---- Toppings ----------------------------------------------------------------------------------

namespace {

// How a topping machine reacts, per kind.
struct ToppingStyle {
  DonutItems DonutProperties::DonutType::* layer;
  float pop_speed;
  bool bad_turns;   // a bad result also spins and slows down
  bool bad_stinks;  // a bad result shows the smell effect
};

constexpr ToppingStyle kLollipop{&DonutProperties::DonutType::Lollipop, 4, false, false};
constexpr ToppingStyle kBerry{&DonutProperties::DonutType::Berry, 2, false, false};
constexpr ToppingStyle kApple{&DonutProperties::DonutType::Apple, 2, false, false};
constexpr ToppingStyle kJCandy{&DonutProperties::DonutType::JCandy, 2, true, false};
constexpr ToppingStyle kStrawberry{&DonutProperties::DonutType::Strawberry, 4, true, false};
constexpr ToppingStyle kBunties{&DonutProperties::DonutType::Bunties, 2, false, true};
constexpr ToppingStyle kSprinkle{&DonutProperties::DonutType::Sprinkle, 2, false, true};

void AddTopping(DonutProperties& donut, const ToppingStyle& style, ObjectType objType, int amount) {
  DonutProperties::DonutType* d = donut.CurrentDesign();
  if (!d || !LayerShown(d->Fryed)) return;
  engine::GameObject* topping = ((*d).*style.layer).GetObj(objType);
  SetShown(topping, true);
  Pop(donut, 0.5f, style.pop_speed);
  ShowCash(donut, amount, objType);
  Burst(topping);
  const bool good = objType == ObjectType::Good;
  if (good || style.bad_turns) {
    Turn(donut);
    SlowDown(0.5f);
  }
  Play(good ? SoundType::machinePick : SoundType::PickBadObj, 1);
  if (!good && style.bad_stinks) SetShown(donut.StinkyParticles, true);
}

// A rewarded topping: always the good look.
void AddRewardedTopping(DonutProperties& donut, DonutItems DonutProperties::DonutType::* layer, int amount,
                        bool slows) {
  DonutProperties::DonutType* d = donut.CurrentDesign();
  if (!d || !LayerShown(d->Fryed)) return;
  if (slows) SlowDown(0.5f);
  engine::GameObject* topping = ((*d).*layer).Good.Get();
  SetShown(topping, true);
  Pop(donut, 0.5f, 2);
  ShowCash(donut, amount, ObjectType::Good);
  Burst(topping);
  Play(SoundType::machinePick, 1);
}

}  // namespace

void DonutProperties::lollipop(ObjectType objType, int amount) { AddTopping(*this, kLollipop, objType, amount); }
void DonutProperties::Berry(ObjectType objType, int amount) { AddTopping(*this, kBerry, objType, amount); }
void DonutProperties::Apple(ObjectType objType, int amount) { AddTopping(*this, kApple, objType, amount); }
void DonutProperties::Jcandy(ObjectType objType, int amount) { AddTopping(*this, kJCandy, objType, amount); }
void DonutProperties::Strawberry(ObjectType objType, int amount) {
  AddTopping(*this, kStrawberry, objType, amount);
}
void DonutProperties::Buntie(ObjectType objType, int amount) { AddTopping(*this, kBunties, objType, amount); }
void DonutProperties::Sprinkle(ObjectType objType, int amount) { AddTopping(*this, kSprinkle, objType, amount); }

void DonutProperties::RainbowTopping(int amount) {
  AddRewardedTopping(*this, &DonutType::rainbowTopping, amount, false);
}
void DonutProperties::Unicorn(int amount) { AddRewardedTopping(*this, &DonutType::Unicorn, amount, false); }
void DonutProperties::Wings(int amount) { AddRewardedTopping(*this, &DonutType::Wings, amount, true); }

// ---- The chef ----------------------------------------------------------------------------------

void DonutProperties::Chef(int /*amount*/) {
  if (!isCuted) return;
  FixInAllCakes(ObjectType::Good);
  DisableBadItems();
  Pop(*this, 1, 2);
  SetShown(VIP, true);
  Play(SoundType::machinePick, 1);
  SetShown(StinkyParticles, false);
}

void DonutProperties::FixInAllCakes(ObjectType objType) {
  DonutType* current = CurrentDesign();
  if (!current) return;
  static constexpr DonutItems DonutType::* kCopied[] = {
      &DonutType::Fryed, &DonutType::Rolled,   &DonutType::Dough,      &DonutType::LiquidCream,
      &DonutType::Apple, &DonutType::Berry,    &DonutType::Bunties,    &DonutType::Lollipop,
      &DonutType::Sprinkle, &DonutType::Strawberry, &DonutType::JCandy,
  };
  for (DonutType& design : AllObjs)
    for (DonutItems DonutType::* layer : kCopied) {
      const DonutItems& from = (*current).*layer;
      DonutItems& to = design.*layer;
      if (!from.GetObjectByHierachy() || !to.GetObjectByHierachy()) continue;
      if (engine::GameObject* target = to.GetObj(objType)) target->SetActive(IsShown(from.GetObjectByHierachy()));
    }
  for (DonutType& design : AllObjs) SetShown(design.Parent, false);
  SetShown(current->Parent, true);
}

}  // namespace game
