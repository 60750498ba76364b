// Line bookkeeping, the follow step, knocks, falls and the machine entries.
#include "game/runner/donut_reference.h"

#include <algorithm>
#include <utility>

#include "game/core/game_manager.h"
#include "game/core/shown.h"
#include "game/donuts/donut_properties.h"
#include "game/presentation/particle_manager.h"
#include "game/presentation/sound_manager.h"
#include "game/presentation/vibration.h"
#include "game/runner/cake_follow.h"
#include "game/runner/player_movement.h"
#include "game/runner/smooth_damp.h"
#include "game/track/donut_pickable.h"
#include "monetization/pacing/ad_timer.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/in_place_list.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"

namespace game {
namespace {

// Moves a line of donuts ahead of the main donut and changes it as donuts join, get knocked off,
// drop or pass a machine. Update runs LerpMethod, which chains positions from the main donut
// through AllObjsToFollow, so list order alone decides who leads whom. Joining goes through
// IncreaseMold, leaving through Remove_n_SpawnMold or SeperateMold. A donut can be destroyed while
// its Ref is still listed, so loops that use entries unchecked run after a Prune. Whole-line
// effects pass through WholeLine into LineRoutine, which reads the line only after its wait.
constexpr float kPopSize = 0.75f;
constexpr float kPopSpeed = 3.0f;
constexpr float kPopWaveStep = 0.1f;  // seconds, per donut further back
constexpr float kThrowSeconds = 1.0f;
constexpr float kThrowMinX = -1.39f;
constexpr float kThrowMaxX = 1.4f;
constexpr float kThrowMinAhead = 4.0f;
constexpr float kThrowMaxAhead = 8.0f;
constexpr float kStackSeconds = 0.5f;
constexpr float kStackShrink = 1.5f;
constexpr int kFlameAmount = -50;
constexpr int kPulseMinMs = 25;
constexpr int kPulseEndMs = 40;  // excluded

void Pulse(engine::Engine& e) { Vibration::Vibrate(e.GetRandom().Range(kPulseMinMs, kPulseEndMs)); }

// Without a SoundManager the request is dropped, so the line also works in a scene that has none.
void PlaySound(SoundType type) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(type, 1);
}

using TypedOp = void (DonutProperties::*)(ObjectType, int);

// A machine entry: the touching donut's own operation, with a pulse first for a bad machine.
void Forward(engine::GameObject& cake, ObjectType objType, int amount, TypedOp op) {
  // The component is looked up on the touching object itself, not on its parents, and an object
  // without one is ignored before any pulse.
  DonutProperties* donut = cake.GetComponent<DonutProperties>();
  if (!donut) return;
  if (objType == ObjectType::Bad) Pulse(donut->GetEngine());
  (donut->*op)(objType, amount);
}

}  // namespace

void DonutReference::Awake() {
  AllObjsToFollow.reserve(kLineCapacity);
  throws_.reserve(kLineCapacity);
}

// ---- Line operations ---------------------------------------------------------------------------

void DonutReference::Setup() {
  if (CakeCamera) CakeCamera->Owner().SetActive(true);
  SetShown(CakeThings, true);
}

// Appending to the list puts the newcomer furthest ahead, which also makes it the next donut that
// a front removal takes.
void DonutReference::IncreaseMold(DonutProperties& NewCake) {
  Prune();
  if (IsMain(NewCake) || IndexOf(NewCake) >= 0) return;
  // A donut caught again while still flying ahead stops flying: the line places it from now on.
  KillThrow(NewCake);
  engine::GameObject& cake = NewCake.Owner();
  cake.SetTag("Player");
  rb_ = cake.GetComponent<engine::Rigidbody>();
  // Only a body added here is configured; one the donut already carries keeps its settings.
  // Kinematic, because LerpMethod writes the position itself and physics must not move the donut
  // as well.
  if (!rb_) {
    engine::Rigidbody& body = cake.AddComponent<engine::Rigidbody>();
    body.is_kinematic = true;
    body.constraints = engine::kFreezeRotation | engine::kFreezePositionY;
    rb_ = &body;
  }
  SetPickupJoinable(NewCake, false);
  // The world position is kept, so changing the parent does not make the donut jump before the
  // next follow step.
  if (CakeThings) cake.Xform().SetParent(&CakeThings->Xform(), /*keep_world=*/true);
  AllObjsToFollow.emplace_back(&NewCake);

  // The pop runs back along the line from the new donut, the main donut last.
  const size_t n = AllObjsToFollow.size();
  // With followers A and B and newcomer C, n is 3: C pops at once, B after 0.1 s, A after 0.2 s,
  // and the main donut after 0.3 s.
  for (size_t back = 0; back < n; ++back) {
    DonutProperties& d = *AllObjsToFollow[n - 1 - back];
    d.StartRoutine(d.Scale(&d.Owner(), kPopSize, static_cast<float>(back) * kPopWaveStep, kPopSpeed));
  }
  if (mainCakeProperty)
    mainCakeProperty->StartRoutine(mainCakeProperty->Scale(&mainCakeProperty->Owner(), kPopSize,
                                                           static_cast<float>(n) * kPopWaveStep, kPopSpeed));

  if (ParticleManager* particles = ParticleManager::Instance())
    particles->spawnParticles(ParticleType::ItemPick, cake.Xform().Position(), glm::vec3(0), &cake.Xform());
  PlaySound(SoundType::PickGoodObj);
  Pulse(GetEngine());
}

// A num of zero or less adds nothing. Each pass reads the line's front again, so every new donut
// uses the one made before it as its leader.
void DonutReference::AddCakes(int num) {
  if (!DonutPrefab) return;
  for (int i = 0; i < num; ++i) {
    // Needed on every pass, because the leader is taken from back() without a null check.
    Prune();
    // Made in the slot it will follow into, so it does not fly in from the template's origin.
    const engine::GameObject* leader = AllObjsToFollow.empty() ? MainCake.Get() : &AllObjsToFollow.back()->Owner();
    engine::GameObject* made = GetEngine().Instantiate(DonutPrefab.path, CakeThings ? &CakeThings->Xform() : nullptr);
    DonutProperties* donut = made ? made->GetComponent<DonutProperties>() : nullptr;
    // A template that yields no usable donut ends the whole call. The stray object is destroyed
    // first so that it does not stay in the scene.
    if (!donut) {
      if (made) GetEngine().Destroy(*made);
      return;
    }
    if (leader) {
      const glm::vec3 p = leader->Xform().Position();
      // x and z come from the leader but the height from the main donut: with a leader at z 12 the
      // new donut starts at z 13. This is the same spacing LerpMethod uses.
      made->Xform().SetPosition({p.x, MainCake ? MainCake->Xform().Position().y : p.y, p.z + kSpacing});
    }
    IncreaseMold(*donut);
    // Runs after joining and only swaps which meshes are shown; a donut without a current design
    // keeps the look of the template.
    if (DonutProperties::DonutType* design = donut->CurrentDesign()) {
      SetShown(design->Dough.Good, false);
      SetShown(design->Fryed.Good, true);
    }
  }
}

void DonutReference::KnockMultiple(engine::GameObject& hitedObj, bool canRespawn) {
  Prune();
  // The parent search lets a hit on a child object of a donut count as a hit on that donut.
  DonutProperties* hit = hitedObj.GetComponentInParent<DonutProperties>();
  const int p = hit ? IndexOf(*hit) : -1;
  if (p < 0) return;
  // Fixed before the loop because every removal shrinks the list. With five followers and a hit at
  // index 2 the count is 3: entries 4, 3 and 2 go, 0 and 1 stay.
  const int count = static_cast<int>(AllObjsToFollow.size()) - p;
  for (int i = 0; i < count; ++i) Remove_n_SpawnMold(*hit, canRespawn);
}

void DonutReference::Remove_n_SpawnMold([[maybe_unused]] DonutProperties& NewCake, bool canRespawn) {
  Prune();
  // An empty line has no front to remove, whoever asks.
  if (AllObjsToFollow.empty()) return;
  // A copy of the Ref, since pop_back destroys the list's own entry while the donut is still
  // needed below.
  const engine::Ref<DonutProperties> front = AllObjsToFollow.back();
  AllObjsToFollow.pop_back();
  front->Owner().SetTag("Untagged");
  // Without a respawn the donut is only untagged and unlisted: no flight starts and its pickup
  // stays switched as it was.
  if (!canRespawn) return;
  SetPickupJoinable(*front, true);
  engine::Random& random = GetEngine().GetRandom();
  const glm::vec3 p = front->Xform().Position();
  // x is drawn from a fixed range whatever the donut's own x, while z counts from the donut: one
  // at z 20 lands between z 24 and 28. The height does not change.
  const glm::vec3 ahead{random.Range(kThrowMinX, kThrowMaxX), p.y, p.z + random.Range(kThrowMinAhead, kThrowMaxAhead)};
  // Any earlier flight of this donut ends first, so two tweens never pull it to different targets.
  KillThrow(*front);
  // Stored so that IncreaseMold can stop the flight through KillThrow when the donut is caught
  // before it lands.
  throws_.push_back({front, tween::MoveTo(front->Xform(), ahead, kThrowSeconds).SetEase(engine::Ease::OutCubic)});
}

void DonutReference::SeperateMold(DonutProperties& NewCake) {
  Prune();
  if (AllObjsToFollow.empty() || IsMain(NewCake)) return;
  // The donut's own entry leaves: callers pass the front one, and any other would otherwise stay
  // listed while detached.
  const int i = IndexOf(NewCake);
  if (i < 0) return;
  NewCake.Owner().SetTag("Untagged");
  SetPickupJoinable(NewCake, false);
  if (CakeThings) NewCake.Xform().SetParent(&CakeThings->Xform(), /*keep_world=*/true);
  // The donuts ahead of the erased entry now have a leader one place further back, so the next
  // follow step closes the gap.
  AllObjsToFollow.erase(AllObjsToFollow.begin() + i);
}

void DonutReference::CreatingVerticalStack(engine::GameObject& startPoint) { vericalStack(startPoint); }

void DonutReference::vericalStack(engine::GameObject& startPoint) {
  Prune();
  DonutProperties* front = Front();
  if (!front) return;
  const glm::vec3 s = startPoint.Xform().Position();
  // height_ is read before it grows: the first donut lands at the start point's own height, the
  // second 0.25 above it, the third 0.5 above.
  tween::MoveTo(front->Xform(), {s.x, s.y + height_, s.z}, kStackSeconds);
  // Divides the current scale, so a donut of scale 1.5 shrinks to 1.
  tween::ScaleTo(front->Xform(), front->Xform().LocalScale() / kStackShrink, kStackSeconds);
  height_ += kStackStep;
  // The donut must leave the line here, or LerpMethod would keep writing its position against the
  // running tween.
  SeperateMold(*front);
}

void DonutReference::MakeCakeUntouchable(float time) { StartRoutine(UntouchableCakes(time)); }

engine::Routine DonutReference::UntouchableCakes(float time) {
  // Numbers each period so that the latest call decides the end. A 3 s call at 0 s followed by a 5
  // s call at 1 s: the first wakes at 3 s, finds the count at 2 and does nothing; the second
  // switches the colliders on at 6 s.
  const uint64_t call = ++untouchable_calls_;
  SetLineColliders(false);
  co_await engine::Seconds{time};
  // An overlapping later period is still running: it switches them back on when it ends.
  if (call == untouchable_calls_) SetLineColliders(true);
}

void DonutReference::SetDoughToRoll() {
  if (!mainCakeProperty) return;
  if (DonutProperties::DonutType* design = mainCakeProperty->CurrentDesign()) {
    SetShown(design->Dough.Good, false);
    SetShown(design->Rolled.Good, true);
  }
}

void DonutReference::Fall() {
  Prune();
  // The main donut is never listed, so an empty list means it is the only one left and the fall
  // ends the level.
  if (AllObjsToFollow.empty()) {
    if (GameManager* gm = GameManager::Instance()) gm->LvlFail("RampFall");
    return;
  }
  DonutProperties* front = Front();
  if (ParticleManager* particles = ParticleManager::Instance())
    particles->spawnParticles(ParticleType::CakeHit, front->Xform().Position(), glm::vec3(0));
  // The routine takes the donut as a Ref, so it can tell when the donut has been destroyed in the
  // meantime.
  StartRoutine(fallDelay(front));
  PlaySound(SoundType::Hit);
}

engine::Routine DonutReference::fallDelay(engine::Ref<DonutProperties> donut) {
  // A live donut passes without waiting, despite the method's name; a lost one gets one frame and
  // a second check before the routine gives up.
  if (!donut) co_await engine::NextFrame{};
  if (!donut) co_return;
  // Leaving the line comes before the body is released, otherwise the follow step would keep
  // pulling the falling donut back to its slot.
  SeperateMold(*donut);
  // Undoes the kinematic, frozen state that IncreaseMold gives a new body, so gravity can take the
  // donut.
  if (auto* body = donut->Owner().GetComponent<engine::Rigidbody>()) {
    body->constraints = engine::kFreezeNone;
    body->is_kinematic = false;
    body->use_gravity = true;
  }
  PlaySound(SoundType::Hit);
  // Started on the runner, not on the line, so the routine belongs to the runner's component.
  if (PlayerMovement* runner = Runner()) runner->StartRoutine(runner->hurdleBehaviour(runner->AnimBehavior));
}

void DonutReference::SelectCakeSetOne() {
  Prune();
  for (const auto& d : AllObjsToFollow) d->DonutSetOne();
  if (mainCakeProperty) mainCakeProperty->DonutSetOne();
}

void DonutReference::SelectCakeSetTwo() {
  Prune();
  for (const auto& d : AllObjsToFollow) d->DonutSetTwo();
  if (mainCakeProperty) mainCakeProperty->DonutSetTwo();
}

// Works back to front, and each follower reads the position its leader was given in this same
// step. With the main donut at z 10 the followers stand at 11, 12 and 13, while a sideways move
// reaches them one after another through the smoothing of x.
void DonutReference::LerpMethod() {
  Prune();
  if (!MainCake) return;
  const float dt = GetEngine().GetTime().DeltaTime();
  ObjtoFollow_ = MainCake;
  for (const auto& follower : AllObjsToFollow) {
    engine::Transform& xf = follower->Xform();
    const glm::vec3 leader = ObjtoFollow_->Xform().Position();
    const glm::vec3 current = xf.Position();
    // The smooth time used below grows with the frame time: at a dt of 0.02 s it is 0.05 s.
    desirePos_ = {leader.x, current.y, leader.z + kSpacing};
    // Only x keeps the smoothing; z snaps to the slot and the height stays the donut's own.
    const glm::vec3 smoothed = SmoothDamp(current, desirePos_, velocity, kSmoothFrames * dt, dt);
    xf.SetPosition({smoothed.x, current.y, desirePos_.z});
    // Hands the role of leader on; without it every follower would target the same slot in front
    // of the main donut.
    ObjtoFollow_ = &follower->Owner();
  }
}

void DonutReference::Update() {
  // The line stands still only when a runner is found and may not move; with no runner it keeps
  // following.
  if (PlayerMovement* runner = Runner(); runner && !runner->CanMoveForword) return;
  LerpMethod();
}

// ---- Machine entries ---------------------------------------------------------------------------

void DonutReference::Roll(engine::GameObject& CakeObj, ObjectType objType, int amount) {
  Forward(CakeObj, objType, amount, &DonutProperties::Roll);
}
void DonutReference::Fry(engine::GameObject& CakeObj, ObjectType objType, int amount) {
  Forward(CakeObj, objType, amount, &DonutProperties::Fry);
}
void DonutReference::lollipop(engine::GameObject& CakeObj, ObjectType objType, int amount) {
  Forward(CakeObj, objType, amount, &DonutProperties::lollipop);
}
void DonutReference::Berry(engine::GameObject& CakeObj, ObjectType objType, int amount) {
  Forward(CakeObj, objType, amount, &DonutProperties::Berry);
}
void DonutReference::Apple(engine::GameObject& CakeObj, ObjectType objType, int amount) {
  Forward(CakeObj, objType, amount, &DonutProperties::Apple);
}
void DonutReference::Strawberry(engine::GameObject& CakeObj, ObjectType objType, int amount) {
  Forward(CakeObj, objType, amount, &DonutProperties::Strawberry);
}
void DonutReference::Buntie(engine::GameObject& CakeObj, ObjectType objType, int amount) {
  Forward(CakeObj, objType, amount, &DonutProperties::Buntie);
}
void DonutReference::Sprinkle(engine::GameObject& CakeObj, ObjectType objType, int amount) {
  Forward(CakeObj, objType, amount, &DonutProperties::Sprinkle);
}
void DonutReference::JCandy(engine::GameObject& CakeObj, ObjectType objType, int amount) {
  Forward(CakeObj, objType, amount, &DonutProperties::Jcandy);
}

// Cannot go through Forward, because the TypedOp signature has no place for the stand.
void DonutReference::CutDough(engine::GameObject& CakeObj, ObjectType objType, int amount, MachineMovement* stand) {
  DonutProperties* donut = CakeObj.GetComponent<DonutProperties>();
  if (!donut) return;
  if (objType == ObjectType::Bad) Pulse(GetEngine());
  donut->CutDough(objType, amount, stand);
}

void DonutReference::ChangeColor(engine::GameObject& CakeObj, const glm::vec4& clr, ObjectType objType,
                                 ColorLayer layer, int amount) {
  if (DonutProperties* donut = CakeObj.GetComponent<DonutProperties>())
    donut->changeColor(clr, objType, layer, amount, /*canGenerateIncome=*/true);
}

// The caller gives neither type nor amount, so a flame counts as Bad with an amount of -50 every
// time.
void DonutReference::Flame(engine::GameObject& CakeObj) {
  if (DonutProperties* donut = CakeObj.GetComponent<DonutProperties>()) donut->Flame(ObjectType::Bad, kFlameAmount);
}

// ---- Whole-line entries ------------------------------------------------------------------------

void DonutReference::Rainbow(engine::GameObject& /*CakeObj*/, ObjectType objType, int amount, bool isRewarded) {
  // The type is narrowed to one byte to keep LineOp small, and Apply casts it back.
  WholeLine(isRewarded, {amount, LineOp::Kind::RainbowColor, static_cast<uint8_t>(objType)});
}

void DonutReference::RainbowTopping(engine::GameObject& /*CakeObj*/, int amount, bool isRewarded) {
  WholeLine(isRewarded, {amount, LineOp::Kind::RainbowTopping});
}

void DonutReference::Unicorn(engine::GameObject& /*CakeObj*/, int amount, bool isRewarded,
                             std::function<void()> /*Callback*/) {
  WholeLine(isRewarded, {amount, LineOp::Kind::Unicorn});
}

void DonutReference::Wings(engine::GameObject& /*CakeObj*/, int amount, bool isRewarded,
                           std::function<void()> /*Callback*/) {
  WholeLine(isRewarded, {amount, LineOp::Kind::Wings});
}

void DonutReference::LineOp::Apply(DonutProperties& d) const {
  switch (kind) {
    case Kind::RainbowColor: d.RainbowColor(static_cast<ObjectType>(object_type), amount); break;
    case Kind::RainbowTopping: d.RainbowTopping(amount); break;
    case Kind::Unicorn: d.Unicorn(amount); break;
    case Kind::Wings: d.Wings(amount); break;
  }
}

const char* DonutReference::LineOp::Placement() const {
  switch (kind) {
    case Kind::RainbowColor: return "GamePlay_RainbowColor";
    case Kind::RainbowTopping: return "GamePlay_RainbowTopping";
    case Kind::Unicorn: return "GamePlay_Unicorn";
    case Kind::Wings: return "GamePlay_Wings";
  }
  // Reached only by a kind outside the enum; it gives every path a return value.
  return "";
}

float DonutReference::LineOp::Delay() const { return kind == Kind::RainbowColor ? kRainbowDelay : kToppingDelay; }

void DonutReference::WholeLine(bool isRewarded, LineOp op) {
  if (!isRewarded) {
    StartRoutine(LineRoutine(0, op));
    return;
  }
  monetization::AdTimer* timer = monetization::AdTimer::Instance();
  if (!timer) return;  // no countdown, no ad: nothing changes
  // The line by handle, not by Ref: the two would not fit the callback's own room (GCC's
  // std::function keeps up to 16 bytes in place).
  auto reward = [self = EngineObject::Handle(), op] {
    auto* line = static_cast<DonutReference*>(engine::Resolve(self));
    if (line && line->Owner().ActiveInHierarchy()) line->StartRoutine(line->LineRoutine(op.Delay(), op));
  };
  static_assert(sizeof(reward) <= 16);
  timer->ShowRewarded(reward, op.Placement());
}

engine::Routine DonutReference::LineRoutine(float delay, LineOp op) {
  if (delay > 0)
    co_await engine::Seconds{delay};
  else
    co_await engine::NextFrame{};
  // Comes after the wait, since donuts may have been destroyed during it.
  Prune();
  // A copy (in the routine's pooled frame for a line of usual length): an operation may change the line.
  engine::InPlaceList<engine::Ref<DonutProperties>, kLineCapacity> followers;
  for (const auto& d : AllObjsToFollow) followers.push_back(d);
  // A donut destroyed by an earlier operation reads as null and is skipped; one that merely left
  // the line still gets its turn from the copy.
  for (size_t i = 0; i < followers.size(); ++i) {
    DonutProperties* d = followers[i].Get();
    if (!d) continue;
    op.Apply(*d);
    d->Chef(op.amount);
  }
  // The main donut is not in the list, so it needs its own step.
  if (mainCakeProperty) {
    op.Apply(*mainCakeProperty);
    mainCakeProperty->Chef(op.amount);
  }
}

// ---- Helpers -----------------------------------------------------------------------------------

DonutProperties* DonutReference::Front() const {
  // Skips destroyed entries from the end, so the result holds even without a Prune before it.
  for (auto it = AllObjsToFollow.rbegin(); it != AllObjsToFollow.rend(); ++it)
    if (*it) return it->Get();
  return nullptr;
}

int DonutReference::FollowerCount() const {
  return static_cast<int>(std::count_if(AllObjsToFollow.begin(), AllObjsToFollow.end(),
                                        [](const engine::Ref<DonutProperties>& d) { return static_cast<bool>(d); }));
}

// Keeps the order of the survivors but shifts their places, so an index taken earlier must not be
// used afterwards.
void DonutReference::Prune() {
  std::erase_if(AllObjsToFollow, [](const engine::Ref<DonutProperties>& d) { return !d; });
}

int DonutReference::IndexOf(const DonutProperties& donut) const {
  for (size_t i = 0; i < AllObjsToFollow.size(); ++i)
    if (AllObjsToFollow[i].Get() == &donut) return static_cast<int>(i);
  return -1;
}

// The two fields are set separately, so a match on either one counts.
bool DonutReference::IsMain(const DonutProperties& donut) const {
  return mainCakeProperty.Get() == &donut || (MainCake && MainCake.Get() == &donut.Owner());
}

void DonutReference::SetLineColliders(bool on) {
  Prune();
  for (const auto& d : AllObjsToFollow)
    if (d->colider) d->colider->SetEnabled(on);
  if (mainCakeProperty && mainCakeProperty->colider) mainCakeProperty->colider->SetEnabled(on);
}

void DonutReference::SetPickupJoinable(DonutProperties& donut, bool joinable) {
  if (!donut.pickableCake) return;
  auto* pickup = donut.pickableCake->GetComponent<DonutPickable>();
  if (!pickup) return;
  pickup->SetJoinable(joinable);
  // A joinable pickup needs the donut it adds; content may have left it to the switch.
  if (joinable && !pickup->playerProperty) pickup->playerProperty = &donut;
}

// Also sweeps out finished flights and those of destroyed donuts, which keeps throws_ from filling
// up over a run.
void DonutReference::KillThrow(DonutProperties& donut) {
  std::erase_if(throws_, [&donut](Throw& t) {
    // Killed before the entry goes, as the entry holds the handle needed to stop the flight.
    if (t.donut.Get() == &donut) t.tween.Kill();
    return !t.donut || t.donut.Get() == &donut || !t.tween.IsActive();
  });
}

// Cached after the first find. A runner that is destroyed empties the Ref, and the next call
// searches again, parents first.
PlayerMovement* DonutReference::Runner() {
  if (!runner_) {
    runner_ = Owner().GetComponentInParent<PlayerMovement>();
    if (!runner_) runner_ = CurrentRunner();
  }
  return runner_.Get();
}

// Inactive lines count in the fallback search; without a current engine the result is null.
DonutReference* CurrentLine() {
  if (PlayerMovement* runner = CurrentRunner(); runner && runner->PlayerRef)
    if (auto* line = runner->PlayerRef->GetComponent<DonutReference>()) return line;
  engine::Engine* e = engine::Engine::Current();
  return e ? e->FindObjectOfType<DonutReference>(/*include_inactive=*/true) : nullptr;
}

}  // namespace game
