// The pickup's presence roll, its contact dispatch onto the line and the runner, and the rules
// that follow a contact.
#include "game/track/donut_pickable.h"

#include "game/core/game_manager.h"
#include "game/donuts/donut_properties.h"
#include "game/donuts/machine_activator.h"  // CurrentDifficulty: the level's difficulty
#include "game/economy/cash_anim.h"
#include "game/runner/donut_reference.h"
#include "game/runner/extra_path.h"
#include "game/runner/player_movement.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"

namespace game {
namespace {

using Type = DonutPickable::DonutPickableType;

// Turns a trigger contact into an action on the donut line or the runner, chosen by PickType, and
// then applies the after-contact rule. Awake may first hide an optional hurdle. Pick reads
// PickType for the action, and AfterContact reads it again, because the action itself can change
// it through SetJoinable. This table is indexed by the enum's number (Fry is 2, so it sits at
// index 2), so its order must follow the enum.
constexpr const char* kNames[] = {"IncreaseDonut", "Roll",  "Fry",  "ChangeColor",    "Buntie",  "lollipop", "Sprinkle",
                                  "Strawberry",    "Hurdle", "CutDough", "None",       "Berry",   "Rainbow",  "Fall",
                                  "apple",         "Jcandy", "RainbowTopping", "Unicorn", "Wings", "Flame", "ExtraPath"};

}  // namespace

const char* PickTypeName(Type type) {
  // A negative value becomes a huge size_t here, so the single upper bound check rejects it too.
  const auto i = static_cast<size_t>(type);
  return i < std::size(kNames) ? kNames[i] : "";
}

engine::Collider* DonutPickable::colider() {
  // Looked up again whenever the reference is empty, so a contact before Start still finds the
  // collider; the result is null if the object has none.
  if (!colider_) colider_ = Owner().GetComponent<engine::Collider>();
  return colider_.Get();
}

bool DonutPickable::IsWholeLine(Type type) {
  return type == Type::Rainbow || type == Type::RainbowTopping || type == Type::Unicorn || type == Type::Wings;
}

void DonutPickable::Awake() {
  // A hurdle marked isDefined skips the roll and keeps the state the scene gave it.
  if (PickType == Type::Hurdle && !isDefined) RollPresence();
}

void DonutPickable::RollPresence() {
  // The parent, when set, is switched instead of this object, so whatever else sits under it
  // appears or disappears with the hurdle.
  engine::GameObject& target = HurrdleParent ? *HurrdleParent : Owner();
  // Without a level flow the level counts as difficulty 0: no optional hurdles.
  GameManager* gm = GameManager::Instance();
  target.SetActive(gm && gm->CheckDifficulty(MachineActivator::CurrentDifficulty()));
}

void DonutPickable::Start() {
  if (isRewarded && adIcon) adIcon->SetActive(true);
  colider_ = Owner().GetComponent<engine::Collider>();
}

void DonutPickable::OnTriggerEnter(engine::Collider& other) {
  if (other.Owner().CompareTag("Player")) Pick(other.Owner());
}

void DonutPickable::SetJoinable(bool joinable) {
  PickType = joinable ? Type::IncreaseDonut : Type::None;
  // Stamped only when switching on, to start the grace period. A donut never switched keeps the
  // initial -1e9 and can be collected at once.
  if (joinable) joinable_since_ = GetEngine().GetTime().time;
}

void DonutPickable::Pick(engine::GameObject& entering) {
  // Several donuts can enter in one physics step, before the disabled collider takes effect.
  if (IsWholeLine(PickType) && spent_) return;
  DonutReference* line = CurrentLine();
  PlayerMovement* runner = CurrentRunner();
  switch (PickType) {
    case Type::IncreaseDonut:
      // Returns before AfterContact, so an early touch leaves the pickup as it was. Switched on at
      // 10.0 s, a touch at 10.1 s is ignored and one at 10.25 s counts. Scaled time means a pause
      // does not use up the grace.
      if (GetEngine().GetTime().time - joinable_since_ < kRejoinGrace) return;
      if (line && playerProperty) line->IncreaseMold(*playerProperty);
      CashEffectAt(entering);
      break;
    case Type::Roll: if (line) line->Roll(entering, objType, cashAnimValue); break;
    case Type::Fry: if (line) line->Fry(entering, objType, cashAnimValue); break;
    case Type::Buntie: if (line) line->Buntie(entering, objType, cashAnimValue); break;
    case Type::lollipop: if (line) line->lollipop(entering, objType, cashAnimValue); break;
    case Type::Sprinkle: if (line) line->Sprinkle(entering, objType, cashAnimValue); break;
    case Type::Strawberry: if (line) line->Strawberry(entering, objType, cashAnimValue); break;
    case Type::Berry: if (line) line->Berry(entering, objType, cashAnimValue); break;
    case Type::apple: if (line) line->Apple(entering, objType, cashAnimValue); break;
    case Type::Jcandy: if (line) line->JCandy(entering, objType, cashAnimValue); break;
    case Type::ChangeColor:
      if (line) line->ChangeColor(entering, newColor, objType, layerToColor, cashAnimValue);
      break;
    case Type::CutDough: if (line) line->CutDough(entering, objType, cashAnimValue, Handle.Get()); break;
    case Type::Hurdle:
      if (runner) {
        // Set before the call so that Hurdle already finds which hurdle was hit.
        runner->HittedHurdle = &Owner();
        runner->Hurdle(entering);
      }
      CashEffectAt(entering);
      break;
    case Type::None: break;
    case Type::Fall: if (line) line->Fall(); break;
    case Type::Flame: if (line) line->Flame(entering); break;
    case Type::ExtraPath:
      if (runner && extraPath) runner->ExtraPath(*extraPath);
      break;
    case Type::Rainbow:
    case Type::RainbowTopping:
    case Type::Unicorn:
    case Type::Wings:
      // Marked before the line acts, and even when there is no line, so a second donut in the same
      // step is turned away at the top of Pick.
      spent_ = true;
      if (line) {
        if (PickType == Type::Rainbow) line->Rainbow(entering, objType, cashAnimValue, isRewarded);
        else if (PickType == Type::RainbowTopping) line->RainbowTopping(entering, cashAnimValue, isRewarded);
        else if (PickType == Type::Unicorn) line->Unicorn(entering, cashAnimValue, isRewarded, nullptr);
        else line->Wings(entering, cashAnimValue, isRewarded, nullptr);
      }
      if (engine::Collider* c = colider()) c->SetEnabled(false);
      break;
  }
  // Reached by each type that did not return early, None included, so a None pickup with
  // canDestroy set still hides on contact.
  AfterContact();
}

void DonutPickable::AfterContact() {
  // Read again: a donut that just joined the line has had its own pickup switched to None.
  if (PickType == Type::IncreaseDonut) return;
  if (PickType == Type::Hurdle) {
    // The callback runs a second later, when the collider may be gone, so it keeps a Ref and tests
    // it rather than holding a raw pointer.
    engine::Ref<engine::Collider> c = colider();
    StartRoutine(GameManager::Delay([c] {
      if (c) c->SetEnabled(true);
    }, kHurdleColliderBack));
    // Hurdles leave here, so canDestroy and DestroyChild have no effect on them.
    return;
  }
  if (!canDestroy) return;
  // Only the first child is hidden, which leaves this object active; with no child to hide, the
  // whole object goes instead.
  if (DestroyChild && Xform().ChildCount() > 0) Xform().Child(0).Owner().SetActive(false);
  else Owner().SetActive(false);
}

void DonutPickable::CashEffectAt(engine::GameObject& at) const {
  // The amount and type come from this pickup, while the position comes from the transform passed
  // in.
  if (CashAnim* cash = CashAnim::Instance()) cash->Generate(at.Xform(), cashAnimValue, objType);
}

}  // namespace game
