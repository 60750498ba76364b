// GoingCamFarView: opens a virtual camera's view distance when the camera is first enabled: the
// far clip goes linearly from its authored value to TargetFar over Duration seconds of real time,
// unaffected by the time scale. Relies on the rig's VirtualCamera on the same object.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace game {

class GoingCamFarView final : public engine::Component {
 public:
  // Editor fields.
  float Duration = 2;    // seconds of the change
  float TargetFar = 50;  // the far clip reached

  void OnEnable() override;

 private:
  engine::Routine OpenView();

  bool enabled_once_ = false;
};

}  // namespace game
