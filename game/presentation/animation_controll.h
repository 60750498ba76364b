// AnimationControll: a button that plays an animator state ("Close" or "Pressed") and raises
// OnDelayClick `delay` seconds after a click, as panels that close with an animation need. The
// delayed raise is a timed routine of this component, cancelled when it is disabled. Relies on the
// engine's Animator and Button and on content-set calls.
#pragma once
#include <cstdint>

#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/persistent_call.h"
#include "platform/engine/ui_button.h"

namespace game {

class AnimationControll final : public engine::Component {
 public:
  enum class animTypes : int32_t { Close = 0, Pressed = 1 };

  engine::Ref<engine::Button> btn;  // optional
  engine::Ref<engine::Animator> animator;
  animTypes Anim = animTypes::Close;
  float delay = 0.3f;
  engine::PersistentCalls OnDelayClick;

  // Plays the state named by Anim, then raises OnDelayClick after delay seconds.
  void OnClick();
  // Plays the state only.
  void CloseOnly();

  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void PlayState();
  engine::Routine RaiseLater(float seconds);

  engine::Event<>::Id listener_ = 0;
};

// "Close" or "Pressed": the animator state a member names.
const char* AnimStateName(AnimationControll::animTypes type);

}  // namespace game
