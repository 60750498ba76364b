// CustomerEndingRef: the scripted end of a level at the final customer. It walks the runner past the
// customer ramps, brings in the close-up camera when the main cake reaches the last ramp, shows the
// reaction panel and plays the chosen reaction (animator triggers, particles, sound, props) before
// the level completes or fails by the level flow's failure flag. Relies on the level flow, the
// runner, the donut line and the presentation managers; one per spawned finish (see Current()).
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class Animator;
class GameObject;
class Image;
}  // namespace engine

namespace game {

class CakeDistribution;

class CustomerEndingRef final : public engine::Component {
 public:
  // Editor fields, in declaration order. Transforms are held as their objects.
  engine::Ref<engine::GameObject> customerCamera;
  engine::Ref<engine::GameObject> giftBoxAnim;
  engine::Ref<engine::GameObject> playerPoint;
  engine::Ref<engine::GameObject> throwPoint;
  std::vector<engine::Ref<CakeDistribution>> allRamps;  // in order; the last is the final customer
  engine::Ref<engine::GameObject> Splat;
  engine::Ref<engine::Image> SplatTop;
  engine::Ref<engine::Image> SplatBottom;
  engine::Ref<engine::GameObject> flame;
  engine::Ref<engine::GameObject> heart;
  engine::Ref<engine::GameObject> bangPoint;
  engine::Ref<engine::GameObject> eatableCake;
  engine::Ref<engine::Animator> SecondCustomer;
  engine::Ref<engine::GameObject> cakeSplat;
  engine::Ref<engine::GameObject> eatCakeSplat;
  engine::Ref<engine::GameObject> stackPos;

  // The ending of the running level: the most recently woken live one, else the first in the
  // running scene; null when there is none.
  static CustomerEndingRef* Current();

  // The failure flag is decided: walk the runner to playerPoint, pull the cake camera back, hide
  // the game screen. Once per level (a second call is ignored).
  void OnEndingStart();
  // The main cake reached the last ramp: runner held, hands back, close-up camera, then after 2 s
  // the reaction panel. A routine for the caller to start (the last ramp starts it on itself).
  engine::Routine OnLastCustomer();
  // The panel's countdown ran out: a bad main cake yells, a good one dances.
  void OnTimerCompleted();

  // The reactions, for the panel's buttons; each starts its routine on this component.
  void Dance();
  void Yell();
  void Throw();
  void Eat();
  void CakeOnFace();
  void GiftBox();

  // A reaction has started (a second one is ignored so that one level ends once).
  bool Reacting() const { return reacting_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine DanceReaction();
  engine::Routine YellReaction();
  engine::Routine ThrowReaction();
  engine::Routine EatReaction();
  engine::Routine FaceReaction();
  engine::Routine GiftReaction();
  // Starts one reaction unless one is already running.
  void StartReaction(engine::Routine (CustomerEndingRef::*reaction)());

  void ShowReactionPanel();
  void IsFailedOrComplete();
  void ThrowCake();
  void HandleSplat();

  // The final customer (the last ramp's customer) and its animator; either may be null.
  engine::GameObject* FinalCustomer() const;
  engine::Animator* FinalAnimator() const;
  glm::vec3 CustomerPos() const;
  void Trigger(const char* name);

  bool started_ = false;
  bool reacting_ = false;
  bool ended_ = false;

  static inline engine::Ref<CustomerEndingRef> current_;
};

}  // namespace game
