// The final customer's scripted ending: the walk, the close-up, the reaction panel and the six
// reactions with their waits, effects and props.
#include "game/core/shown.h"
#include "game/ending/customer_ending.h"

#include "game/core/game_manager.h"
#include "game/donuts/donut_properties.h"
#include "game/ending/cake_distribution.h"
#include "game/ending/ending_anim_panel.h"
#include "game/presentation/particle_manager.h"
#include "game/presentation/sound_manager.h"
#include "game/runner/cake_follow.h"
#include "game/runner/donut_reference.h"
#include "game/runner/player_movement.h"
#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render.h"
#include "platform/engine/ui_graphic.h"
#include "platform/tween.h"

namespace game {
namespace {

// Plays the end of a level as a chain of one-shot steps, guarded by started_, reacting_ and
// ended_. OnEndingStart sends the runner off and reframes the cake camera; OnLastCustomer holds
// the runner and opens the reaction panel after a wait. A panel button or the timeout then picks a
// reaction, and StartReaction lets the first one through. Each reaction is a coroutine that ends
// in IsFailedOrComplete, where canLvlFailed decides the outcome. Scene objects are looked up when
// a step needs them and skipped when null, so a missing prop loses its effect without stopping the
// sequence.
constexpr float kCameraBackZ = -5.0f;
constexpr float kCameraUpY = 5.0f;
// Subtracted from the hands' world z, so they slide 5 units towards negative z.
constexpr float kHandsBack = 5.0f;
constexpr float kPanelDelay = 2.0f;
const glm::vec3 kAboveCustomer{0, 2, 0};
const glm::vec3 kBeforeCustomer{0, 0, 2};

void Sound() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::OnReaction, 1);
}

void Particles(ParticleType type, const glm::vec3& at) {
  if (ParticleManager* particles = ParticleManager::Instance()) particles->spawnParticles(type, at, glm::vec3(0));
}

engine::GameObject* MainCake() {
  DonutReference* line = CurrentLine();
  return line ? line->MainCake.Get() : nullptr;
}

}  // namespace

// current_ is set by Awake. The scene search covers calls made before that, or after the
// registered ending is destroyed; its result is not stored, so such calls search again.
CustomerEndingRef* CustomerEndingRef::Current() {
  if (current_) return current_.Get();
  engine::Engine* engine = engine::Engine::Current();
  return engine ? engine->FindObjectOfType<CustomerEndingRef>() : nullptr;
}

void CustomerEndingRef::Awake() {
  current_ = this;
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  // The level flow's ending is the one its spawned level brings.
  gm->customerEnding = &Owner();
  // A spawned finish cannot reach the scene's canvas: the full-screen splat is the level flow's.
  if (!Splat && gm->Splat) Splat = &gm->Splat->Owner();
  // With both fields left empty, Splat is the object that owns this same image, so HandleSplat
  // shows and tints one graphic.
  if (!SplatTop && gm->Splat) SplatTop = gm->Splat;
}

// Clears the registration only if it is still this object's: when a newer ending has woken before
// the old one is destroyed, the newer one must stay current.
void CustomerEndingRef::OnDestroy() {
  if (current_ == this) current_ = nullptr;
}

engine::GameObject* CustomerEndingRef::FinalCustomer() const {
  if (allRamps.empty() || !allRamps.back()) return nullptr;
  return allRamps.back()->ramp.customer.Get();
}

engine::Animator* CustomerEndingRef::FinalAnimator() const {
  if (allRamps.empty() || !allRamps.back()) return nullptr;
  return allRamps.back()->ramp.anim.Get();
}

// Falls back to the ending's own position, so effects still have a place to appear without a final
// customer.
glm::vec3 CustomerEndingRef::CustomerPos() const {
  const engine::GameObject* customer = FinalCustomer();
  return customer ? customer->Xform().Position() : Xform().Position();
}

void CustomerEndingRef::Trigger(const char* name) {
  if (engine::Animator* anim = FinalAnimator()) anim->SetTrigger(name);
}

// ---- The walk and the final customer -----------------------------------------------------------

void CustomerEndingRef::OnEndingStart() {
  if (started_) return;
  started_ = true;
  if (PlayerMovement* runner = CurrentRunner(); runner && playerPoint)
    runner->MoveToPoint(playerPoint->Xform().Position());
  if (DonutReference* line = CurrentLine(); line && line->CakeCamera) {
    // The lambdas hold their own copy of the reference and test it on each call, because the
    // tweens run on after this method has returned.
    engine::Ref<CakeFollow> cam = line->CakeCamera;
    // Depth and height are separate tweens because their times differ: z settles after 0.5 s, y
    // after 1 s.
    tween::To([cam] { return cam ? cam->offset.z : 0.0f; },
              [cam](float v) {
                if (cam) cam->offset.z = v;
              },
              kCameraBackZ, 0.5f)
        .SetTarget(*cam);
    tween::To([cam] { return cam ? cam->offset.y : 0.0f; },
              [cam](float v) {
                if (cam) cam->offset.y = v;
              },
              kCameraUpY, 1.0f)
        .SetTarget(*cam);
  }
  if (GameManager* gm = GameManager::Instance(); gm && gm->GamePlayScreen) gm->GamePlayScreen->SetActive(false);
}

engine::Routine CustomerEndingRef::OnLastCustomer() {
  if (PlayerMovement* runner = CurrentRunner()) {
    runner->CanMoveForword = false;
    if (engine::GameObject* hands = runner->Hands.Get())
      tween::MoveZ(hands->Xform(), hands->Xform().Position().z - kHandsBack, 1.0f);
  }
  SetShown(customerCamera, true);
  co_await engine::Seconds{kPanelDelay};
  ShowReactionPanel();
}

void CustomerEndingRef::ShowReactionPanel() {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->endingAnimation) return;
  if (auto* panel = gm->endingAnimation->GetComponent<EndingAnimPanel>()) {
    // Exactly one half is switched on: BadPanel when canLvlFailed is set, GoodPanel otherwise.
    if (panel->GoodPanel) panel->GoodPanel->SetActive(!gm->canLvlFailed);
    if (panel->BadPanel) panel->BadPanel->SetActive(gm->canLvlFailed);
  }
  // Activated last, once the right half is chosen, since showing the panel is what starts its
  // countdown.
  gm->endingAnimation->SetActive(true);
}

// Judges the main cake alone, while the level's outcome follows canLvlFailed, so the two can
// differ: one bad follower behind a good main cake sets the flag in FinishLine, yet the timeout
// still dances. A missing line or cake property counts as good.
void CustomerEndingRef::OnTimerCompleted() {
  const DonutReference* line = CurrentLine();
  const bool bad = line && line->mainCakeProperty && line->mainCakeProperty->IsBad();
  if (bad)
    Yell();
  else
    Dance();
}

// Reads canLvlFailed only now, so a change made to the flag while the reaction was playing still
// counts.
void CustomerEndingRef::IsFailedOrComplete() {
  if (ended_) return;
  ended_ = true;
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  if (gm->canLvlFailed)
    gm->LvlFailOnEnd("FinishAnim");
  else
    gm->LvlComplete();
}

// ---- Reactions ---------------------------------------------------------------------------------

void CustomerEndingRef::StartReaction(engine::Routine (CustomerEndingRef::*reaction)()) {
  if (reacting_) return;
  // Not cleared again in this class, so a later button press or the timeout cannot start a second
  // reaction on this ending.
  reacting_ = true;
  StartRoutine((this->*reaction)());
}

void CustomerEndingRef::Dance() { StartReaction(&CustomerEndingRef::DanceReaction); }
void CustomerEndingRef::Yell() { StartReaction(&CustomerEndingRef::YellReaction); }
void CustomerEndingRef::Throw() { StartReaction(&CustomerEndingRef::ThrowReaction); }
void CustomerEndingRef::Eat() { StartReaction(&CustomerEndingRef::EatReaction); }
void CustomerEndingRef::CakeOnFace() { StartReaction(&CustomerEndingRef::FaceReaction); }
void CustomerEndingRef::GiftBox() { StartReaction(&CustomerEndingRef::GiftReaction); }

engine::Routine CustomerEndingRef::DanceReaction() {
  Sound();
  Particles(ParticleType::Happy, CustomerPos() + kAboveCustomer);
  if (engine::GameObject* cake = MainCake())
    Particles(ParticleType::heartPoof, cake->Xform().Position() + glm::vec3(0, 0.2f, -0.3f));
  SetShown(heart, true);
  Trigger("dance");
  // Holds the level open while the dance plays; the other reactions end with a similar wait.
  co_await engine::Seconds{4};
  IsFailedOrComplete();
}

engine::Routine CustomerEndingRef::YellReaction() {
  Sound();
  Particles(ParticleType::AngryBurst, CustomerPos() + kBeforeCustomer);
  Trigger("Yell");
  SetShown(flame, true);
  co_await engine::Seconds{5};
  IsFailedOrComplete();
}

// The props follow the animation in steps: the cake appears at 1 s with the trigger, its splat at
// 2 s, and the level closes at 4 s.
engine::Routine CustomerEndingRef::EatReaction() {
  Sound();
  co_await engine::Seconds{1};
  Particles(ParticleType::Happy, CustomerPos() + kAboveCustomer);
  SetShown(heart, true);
  Trigger("Eat");
  SetShown(eatableCake, true);
  co_await engine::Seconds{1};
  SetShown(eatCakeSplat, true);
  co_await engine::Seconds{2};
  IsFailedOrComplete();
}

engine::Routine CustomerEndingRef::FaceReaction() {
  co_await engine::Seconds{0.5f};
  Sound();
  // Activated here, well before its HeadDown trigger is set 2 s later.
  if (SecondCustomer) SecondCustomer->Owner().SetActive(true);
  // The 0.5 s flight ends inside the 2 s wait below, so the cake is already at bangPoint when the
  // customer reacts.
  if (engine::GameObject* cake = MainCake(); cake && bangPoint)
    tween::MoveTo(cake->Xform(), bangPoint->Xform().Position(), 0.5f);
  if (customerCamera) tween::MoveX(customerCamera->Xform(), 0.31f, 0.5f);
  co_await engine::Seconds{2};
  Particles(ParticleType::Angry, CustomerPos() + kAboveCustomer);
  Trigger("CakeOnFace");
  if (SecondCustomer) SecondCustomer->SetTrigger("HeadDown");
  co_await engine::Seconds{1.8f};
  SetShown(cakeSplat, true);
  co_await engine::Seconds{2};
  IsFailedOrComplete();
}

engine::Routine CustomerEndingRef::GiftReaction() {
  Sound();
  // Shrinks the cake to two thirds of its present size, for example from 1.2 to 0.8, before the
  // gift box shows.
  if (engine::GameObject* cake = MainCake())
    tween::ScaleTo(cake->Xform(), cake->Xform().LocalScale() / 1.5f, 0.5f);
  co_await engine::Seconds{1};
  Particles(ParticleType::Happy, CustomerPos() + kAboveCustomer);
  SetShown(heart, true);
  Trigger("Gift");
  SetShown(giftBoxAnim, true);
  co_await engine::Seconds{4};
  IsFailedOrComplete();
}

// The throw runs beside this coroutine as chained tweens: a 1.2 s lift, then ThrowCake's 0.7 s
// flight, then HandleSplat. The splat therefore shows about 1.9 s into the 5 s wait and stays for
// roughly 3 s. Shortening the wait below 1.9 s would close the level before the cake lands.
engine::Routine CustomerEndingRef::ThrowReaction() {
  co_await engine::Seconds{1};
  Sound();
  Particles(ParticleType::AngryBurst, CustomerPos() + kBeforeCustomer);
  Trigger("Throw");
  if (engine::GameObject* cake = MainCake())
    tween::MoveTo(cake->Xform(), cake->Xform().Position() + glm::vec3(0, 0.4f, 0.3f), 1.2f)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([this] { ThrowCake(); })
        .SetTarget(*this);
  co_await engine::Seconds{5};
  // This splat belongs to the level flow, not to the spawned finish, so it is switched off here
  // before the level closes.
  if (GameManager* gm = GameManager::Instance(); gm && gm->Splat) gm->Splat->Owner().SetActive(false);
  IsFailedOrComplete();
}

void CustomerEndingRef::ThrowCake() {
  engine::GameObject* cake = MainCake();
  if (!cake) return;
  // Without a throw point the cake stays where it is, but the tween still runs, so its completion
  // still brings the splat.
  const glm::vec3 target = throwPoint ? throwPoint->Xform().Position() : cake->Xform().Position();
  tween::MoveTo(cake->Xform(), target, 0.7f)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([this] { HandleSplat(); })
      .SetTarget(*this);
  // Turns for 1 s against 0.7 s of flight, so the last part of the turn happens after the splat
  // shows.
  tween::RotateTo(cake->Xform(), {-90, 0, 0}, 1.0f);
}

// Shows the splat first and tints it afterwards, so a missing design, cream or renderer leaves it
// visible in its present colour.
void CustomerEndingRef::HandleSplat() {
  SetShown(Splat, true);
  const DonutReference* line = CurrentLine();
  if (!line || !line->mainCakeProperty) return;
  const DonutProperties::DonutType* design = line->mainCakeProperty->CurrentDesign();
  if (!design || !design->LiquidCream.Good) return;
  // Inactive children are searched too, so the colour is found even when the cream is switched
  // off.
  const auto* cream = design->LiquidCream.Good->GetComponentInChildren<engine::MeshRenderer>(/*include_inactive=*/true);
  if (!cream) return;
  const glm::vec4 colour = cream->EffectiveColor();
  if (SplatTop) SplatTop->color = colour;
  if (SplatBottom) SplatBottom->color = colour;
}

}  // namespace game
