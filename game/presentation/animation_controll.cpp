// The button hook-up, the state play and the delayed event.
#include "game/presentation/animation_controll.h"

namespace game {

const char* AnimStateName(AnimationControll::animTypes type) {
  return type == AnimationControll::animTypes::Pressed ? "Pressed" : "Close";
}

void AnimationControll::Start() {
  if (!btn) return;
  // The button may outlive this component: the listener checks before calling.
  const engine::Ref<AnimationControll> self(this);
  listener_ = btn->AddListener([self] {
    if (self) self->OnClick();
  });
}

void AnimationControll::OnDisable() { StopAllRoutines(); }

void AnimationControll::OnDestroy() {
  if (btn && listener_ != 0) btn->RemoveListener(listener_);
}

void AnimationControll::PlayState() {
  if (animator) animator->Play(AnimStateName(Anim));
}

void AnimationControll::OnClick() {
  PlayState();
  StartRoutine(RaiseLater(delay));
}

void AnimationControll::CloseOnly() { PlayState(); }

engine::Routine AnimationControll::RaiseLater(float seconds) {
  co_await engine::Seconds{seconds};
  engine::InvokeAll(OnDelayClick);
}

}  // namespace game
