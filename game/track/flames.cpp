// The flame jet's lighting delay and its contact.
#include "game/track/flames.h"

#include "game/donuts/object_type.h"
#include "game/runner/donut_reference.h"
#include "platform/engine/game_object.h"
#include "platform/engine/particles.h"
#include "platform/engine/physics.h"

namespace game {

// Keeps the burn trigger off until the jet has been lit for the arming delay, then passes each
// "Player" donut that enters to the line. A repeated Play restarts neither the delay nor the zone;
// Stop ends both.
void Flames::Play() {
  if (flameParticle) flameParticle->Play();
  if (lit_) return;  // already burning or about to
  lit_ = true;
  SetZone(false);
  arm_ = StartRoutine(Arm());
}

void Flames::Stop() {
  lit_ = false;
  // Without this, a jet stopped after 0.5 s would still switch its zone on at 1 s.
  StopRoutine(arm_);
  if (flameParticle) flameParticle->Stop();
  SetZone(false);
}

engine::Routine Flames::Arm() {
  co_await engine::Seconds{kArmSeconds};
  SetZone(true);
}

void Flames::SetZone(bool on) {
  if (boxCollider) boxCollider->SetEnabled(on);
}

void Flames::OnTriggerEnter(engine::Collider& other) {
  if (!other.Owner().CompareTag("Player")) return;
  DonutReference* line = CurrentLine();
  if (!line) return;
  engine::GameObject& donut = other.Owner();
  line->KnockMultiple(donut, true);
  line->Fry(donut, ObjectType::Bad, kBurnAmount);
}

}  // namespace game
