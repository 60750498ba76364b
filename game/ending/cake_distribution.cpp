// Catching, judging and delivering one cake per ramp.
#include "game/ending/cake_distribution.h"

#include "game/core/game_manager.h"
#include "game/donuts/donut_properties.h"
#include "game/economy/cash_anim.h"
#include "game/ending/customer_ending.h"
#include "game/presentation/sound_manager.h"
#include "game/presentation/vibration.h"
#include "game/runner/donut_reference.h"
#include "game/runner/player_movement.h"
#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/render.h"
#include "platform/tween.h"

namespace game {
namespace {

// A cake touching the ramp is judged, priced, taken off the runner's line and tweened to the rest
// point, and HandleCake decides what follows once that tween ends. The trigger leaves its verdict
// in members such as isBadCake_ and isMainCake_, which HandleCake reads later. An ordinary ramp
// does this for one cake. The last ramp stays open, piling up followers until the main cake can be
// delivered to the final customer.
constexpr int64_t kContactPulseMs = 50;
constexpr float kFlashSeconds = 0.5f;
constexpr float kShrinkSeconds = 1.0f;
constexpr float kThrowSeconds = 0.5f;
constexpr float kThrowTurnDegrees = 60.0f;

}  // namespace

void CakeDistribution::Start() {
  // The resting colour is read once here, not at contact: on the last ramp a second cake can
  // arrive in mid-flash, and the tint read then would become the colour restored.
  if (ramp.rampMaterial) c_ = ramp.rampMaterial->EffectiveColor();
}

void CakeDistribution::OnTriggerEnter(engine::Collider& other) {
  Vibration::Vibrate(kContactPulseMs);
  engine::GameObject& cake = other.Owner();
  if (!cake.CompareTag("Player")) return;
  auto* donut = cake.GetComponent<DonutProperties>();
  // An ordinary ramp catches exactly one cake, even when two reach it in the same step.
  if (!donut || (!isLast && caught_ > 0)) return;
  if (!isLast && ramp.rampCollider) ramp.rampCollider->SetEnabled(false);
  ++caught_;

  engine::Random& random = GetEngine().GetRandom();
  if (donut->IsBad()) {
    type_ = ObjectType::Bad;
    isBadCake_ = true;
    // Range leaves out its upper bound, hence the + 1 on both branches. With limits 3 and 5 this
    // would be Range(-5, -2), giving -5 to -3, the mirror of 3 to 5.
    cash_ = random.Range(-kGoodCashMax, -kGoodCashMin + 1);
  } else {
    type_ = ObjectType::Good;
    cash_ = random.Range(kGoodCashMin, kGoodCashMax + 1);
  }
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::distribution, 0.5f);

  DonutReference* line = CurrentLine();
  const bool is_main = line && line->MainCake.Get() == &cake;
  CustomerEndingRef* ending = CustomerEndingRef::Current();
  // If the line, its followers, the ending or its stackPos is absent, the cake takes the normal
  // delivery below. A stacked follower returns early, so it gets no tween, flash or cash label.
  if (isLast && line && line->FollowerCount() > 0 && ending && ending->stackPos) {
    if (!is_main) {
      line->vericalStack(*ending->stackPos);
      return;
    }
    // The main cake outran followers: they go onto the pile first, so the final customer is
    // still reached.
    while (line->FollowerCount() > 0) line->vericalStack(*ending->stackPos);
  }
  if (is_main) {
    isMainCake_ = true;
    if (PlayerMovement* runner = CurrentRunner()) runner->TempStop = true;
    cake.Xform().SetParent(nullptr, /*keep_world=*/true);
  }
  if (line) line->SeperateMold(*donut);

  // HandleCake is called only when this move completes, so a ramp without DeliveryCakePos neither
  // ends the level nor throws a bad cake.
  if (ramp.DeliveryCakePos) {
    engine::Transform& rest = ramp.DeliveryCakePos->Xform();
    cake.Xform().SetParent(&rest, /*keep_world=*/true);
    engine::Ref<engine::GameObject> held(&cake);
    tween::MoveTo(cake.Xform(), rest.Position(), kDeliverSeconds)
        .SetEase(engine::Ease::OutCubic)
        .OnComplete([this, held] {
          if (held) HandleCake(*held);
        })
        .SetTarget(*this);
  }
  // The target is a multiple of the local scale, so it must be read after the reparenting above,
  // which can change that scale to keep the world size.
  tween::ScaleTo(cake.Xform(), cake.Xform().LocalScale() * kDeliveredScale, kShrinkSeconds)
      .SetEase(engine::Ease::OutCubic);
  if (engine::MeshRenderer* surface = ramp.rampMaterial.Get()) {
    engine::Ref<engine::MeshRenderer> held(surface);
    const glm::vec4 back = c_;
    tween::ColorTo(*surface, glm::vec4(1), kFlashSeconds).OnComplete([held, back] {
      if (held) tween::ColorTo(*held, back, kFlashSeconds);
    });
  }
  if (!isLast && ramp.anim) ramp.anim->SetTrigger("Catch");
  // The label is placed at the rest point, not the cake, which is still on its way there.
  if (CashAnim* cash = CashAnim::Instance(); cash && ramp.DeliveryCakePos)
    cash->Generate(ramp.DeliveryCakePos->Xform(), cash_, type_);
}

void CakeDistribution::HandleCake(engine::GameObject& cake) {
  PlayerMovement* runner = CurrentRunner();
  if (isLast) {
    // The routine is started on the ending object, so it belongs to that object and not to this
    // ramp. The return below leaves the level's outcome out of this path.
    if (CustomerEndingRef* ending = CustomerEndingRef::Current()) ending->StartRoutine(ending->OnLastCustomer());
    if (runner && runner->Hands) runner->Hands->Xform().SetParent(nullptr, /*keep_world=*/true);
    return;
  }
  // The main cake on an ordinary ramp means the run ends here, short of the last customer. A bad
  // main cake also goes on to the throw below.
  if (isMainCake_) {
    if (GameManager* gm = GameManager::Instance()) {
      if (gm->canLvlFailed)
        gm->LvlFailOnEnd("BeforeAnim");
      else
        gm->LvlComplete();
    }
    if (runner) runner->Stop();
  }
  if (isBadCake_) {
    cake.Xform().SetParent(nullptr, /*keep_world=*/true);
    engine::Ref<engine::GameObject> held(&cake);
    engine::Ref<engine::GameObject> splat = cakeSplat;
    // Without a ThrowPoint the target is the cake's own position: it turns on the spot for half a
    // second, then gives way to the splat as usual.
    const glm::vec3 target = ThrowPoint ? ThrowPoint->Xform().Position() : cake.Xform().Position();
    tween::MoveTo(cake.Xform(), target, kThrowSeconds).SetEase(engine::Ease::OutSine).OnComplete([held, splat] {
      if (splat) splat->SetActive(true);
      if (held) held->SetActive(false);
    });
    tween::RotateTo(cake.Xform(), {0, 0, kThrowTurnDegrees}, kThrowSeconds, tween::RotateMode::LocalAxisAdd);
  }
}

}  // namespace game
