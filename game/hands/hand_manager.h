// HandManager: the look of the runner's hands, from the shop's hands tab (nails, tattoos, skin
// tint) and jewellery tab (bangles, rings). It applies both when first enabled and, 0.5 s after
// each enabling (so that the shop's instance exists), follows the shop's change event until it is
// disabled; it is never subscribed twice. Relies on ShopSystem for the selections; every piece is
// optional content. The tint is written to the shared material, so all its users change.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/material.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

class ShopSystem;

class HandManager final : public engine::Component {
 public:
  static constexpr float kSubscribeDelay = 0.5f;
  static constexpr int kHandsTab = 0;
  static constexpr int kJewelleryTab = 1;
  static constexpr float kAnimThreshold = 0.1f;

  // Editor fields, in declaration order.
  engine::Ref<engine::GameObject> Nails;
  std::vector<engine::Ref<engine::GameObject>> Tattos;
  glm::vec4 defaultHandColor{1};  // hands items 0-3
  glm::vec4 ChangedHandColor{1};  // the other hands items
  engine::MaterialRef handMaterial;
  engine::Ref<engine::Animator> Anim;  // optional
  engine::Ref<engine::GameObject> lowerBangle;
  engine::Ref<engine::GameObject> UpperBangle;
  engine::Ref<engine::GameObject> ThumbRing;
  engine::Ref<engine::GameObject> MiddleRing;

  // Apply the current selection of the hands tab / the jewellery tab.
  void OnHandChange();
  void OnJewlleryChange();
  void EnableTatoos(bool enable);
  // The animator's "Threshhold" to 0.1.
  void HandAnim();

  // Following the change event of this live shop (null when not following).
  ShopSystem* SubscribedTo() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine SubscribeLater();
  void Subscribe();
  void Unsubscribe();

  bool applied_ = false;
  engine::RoutineHandle pending_;
  engine::Ref<ShopSystem> shop_;
  engine::Event<>::Id hand_id_ = 0;
  engine::Event<>::Id jewellery_id_ = 0;
};

}  // namespace game
