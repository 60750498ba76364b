// EndingAnimPanel: the reaction panel of the final customer, on the game scene's canvas. Shown, it
// runs the level flow's countdown (5 s, "0.000 sec" text, fill time left / 5); on timeout the
// ending plays its default reaction and the panel hides. Its button calls (content on_click) go to
// the running level's CustomerEndingRef and hide the panel, which stops the countdown, so one
// reaction plays per level. Relies on GameManager::Timer and CustomerEndingRef::Current().
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class CustomerEndingRef;

class EndingAnimPanel final : public engine::Component {
 public:
  // Editor fields, in declaration order.
  engine::Ref<engine::GameObject> GoodPanel;
  engine::Ref<engine::GameObject> BadPanel;
  engine::Ref<engine::Image> timerImg;
  engine::Ref<engine::Text> timerText;

  // The buttons: the reaction on the running ending, then the panel hides.
  void Dance();
  void Yell();
  void Throw();
  void Eat();
  void CakeOnFace();
  void GiftBox();

  float Timer() const { return timer_; }
  float MaxVal() const { return maxVal_; }

  void OnEnable() override;

 private:
  void OnTimerComplete();
  void Choose(void (CustomerEndingRef::*reaction)());

  float timer_ = 5;
  float maxVal_ = 0;
};

}  // namespace game
