// The four element animations and their shared looping and completion rules.
#include "game/presentation/animation_handler.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace game {

void AnimationHandler::Awake() { _Reset(); }

void AnimationHandler::OnEnable() {
  if (!PlayOnAwake) return;
  switch (type) {
    case AnimationType::Enter: EnterOnly(); break;
    case AnimationType::Fade: FadeOnly(); break;
    case AnimationType::UpgradingArrow: Arrow(); break;
    case AnimationType::Close: break;
  }
}

void AnimationHandler::OnDisable() {
  // A tween left running would fight the reset below and, looping, pile up with the next one.
  running_.Kill();
  _Reset();
}

void AnimationHandler::_Reset() {
  if (type == AnimationType::Enter) Xform().SetLocalScale(glm::vec3(0));
  if (type == AnimationType::Fade && canvasGroup) canvasGroup->alpha = 0;
}

void AnimationHandler::Run(tween::Tween t, bool close) {
  running_.Kill();
  // An unset curve has no keys and would hold the start value; the plain ease stands in for it.
  if (!curve.Keys().empty()) t.SetEase(curve);
  if (Loop) {
    t.SetLoops(-1, tween::LoopType::Restart);
  } else {
    close_when_done_ = close;
    const engine::Ref<AnimationHandler> self(this);
    t.OnComplete([self] {
      if (!self) return;
      const bool closes = self->close_when_done_;
      engine::InvokeAll(self->callBack);
      // The calls may have destroyed this element.
      if (closes && self)
        if (engine::Transform* parent = self->Xform().Parent()) parent->Owner().SetActive(false);
    });
  }
  running_ = t;
}

void AnimationHandler::EnterOnly() { Run(tween::ScaleTo(Xform(), 1.0f, time), false); }

void AnimationHandler::FadeOnly() {
  if (canvasGroup) Run(tween::FadeTo(*canvasGroup, 1.0f, time), false);
}

void AnimationHandler::CloseOnly() { Run(tween::ScaleTo(Xform(), 0.0f, time), true); }

void AnimationHandler::Arrow() {
  if (!rect) return;
  const glm::vec3 world = rect->Xform().Position();
  rect->anchored_position = glm::vec2(world.x, world.y);
  Run(tween::AnchorPosY(*rect, world.y + 4, time), false);
}

}  // namespace game
