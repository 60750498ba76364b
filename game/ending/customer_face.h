// CustomerFace: a customer's face follows its reaction. The animator's state (set by the ending's
// reactions or the ramp's catch) picks the face's material from a table in the content, and a
// ramp's customer can tell the good cake it caught from a bad one. Only a look: no game rule reads
// it. Relies on the customer's Animator and, for a ramp customer, its CakeDistribution.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/material.h"
#include "platform/engine/object.h"

namespace engine {
class Animator;
class MeshRenderer;
}  // namespace engine

namespace game {

class CakeDistribution;

// One row of the table: when `state` (empty: any) and `cake` ("good", "bad", empty: any) match,
// the face shows `material`.
struct FaceLook {
  std::string state;
  std::string cake;
  engine::MaterialRef material;
};

class CustomerFace final : public engine::Component {
 public:
  // Editor fields, in declaration order.
  engine::Ref<engine::Animator> anim;
  engine::Ref<CakeDistribution> ramp;  // optional: its caught cake
  engine::Ref<engine::MeshRenderer> face;
  std::vector<FaceLook> looks;  // the first match wins

  // The row for the customer as it stands; null when none matches.
  const FaceLook* Pick() const;

  void LateUpdate() override;

 private:
  const FaceLook* shown_ = nullptr;
};

}  // namespace game
