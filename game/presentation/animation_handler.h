// AnimationHandler: the scale, fade and arrow animations of a UI element, run when it is enabled
// (PlayOnAwake) or called from buttons and events: Enter grows it from nothing, Fade brings its
// canvas group in, Close shrinks it and hides its parent, UpgradingArrow lifts an arrow. Each runs
// once (then raises callBack) or, with Loop, restarts for ever. Relies on platform/tween.h for the
// animation and on content-set calls for callBack. A disabled element stops its animation.
#pragma once
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/object.h"
#include "platform/engine/persistent_call.h"
#include "platform/engine/ui_canvas.h"
#include "platform/engine/ui_rect.h"
#include "platform/tween.h"

namespace game {

class AnimationHandler final : public engine::Component {
 public:
  enum class AnimationType : int32_t { Enter = 0, Fade = 1, Close = 2, UpgradingArrow = 3 };

  AnimationType type = AnimationType::Enter;
  float time = 0;  // seconds
  bool Loop = false;
  bool PlayOnAwake = false;
  engine::AnimationCurve curve;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::RectTransform> rect;
  engine::PersistentCalls callBack;

  // Local scale from where it is to one.
  void EnterOnly();
  // The canvas group's alpha to one.
  void FadeOnly();
  // Local scale to zero; when done, callBack and then the parent object hidden.
  void CloseOnly();
  // rect's anchored position set to its world (x, y), then its anchored y to world y + 4.
  void Arrow();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The starting look: Enter at scale zero, Fade transparent.
  void _Reset();
  // The options every animation shares: ease, loops and completion.
  void Run(tween::Tween t, bool close);

  tween::Tween running_;
  bool close_when_done_ = false;  // of running_: kept here so its callback captures one reference
};

}  // namespace game
