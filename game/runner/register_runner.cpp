// The runner's types and fields, by their content names (the C++ member names).
#include "game/runner/register_runner.h"

#include "game/donuts/donut_properties.h"
#include "game/runner/cake_follow.h"
#include "game/runner/cam_step_back.h"
#include "game/runner/donut_reference.h"
#include "game/runner/extra_path.h"
#include "game/runner/fixed_touch_field.h"
#include "game/runner/going_cam_far_view.h"
#include "game/runner/height_adjust.h"
#include "game/runner/look_at_camera.h"
#include "game/runner/player_movement.h"
#include "platform/engine/animator.h"
#include "platform/engine/physics.h"
#include "platform/engine/registry.h"

namespace game {

// Binds the runner's component types to the names content uses for them, so that objects can be
// built, their fields filled and their methods called by name. Each type is registered by one
// chain on the registry passed in, and the chains do not depend on one another. The strings are
// separate from the C++ identifiers: renaming a member leaves its string as it was, while changing
// a string cuts off content that uses the old name. Odd spellings such as ForwordSpeed therefore
// have to stay as they are.
void RegisterRunnerComponents(engine::ComponentRegistry& r) {
  // The methods listed take no arguments; Hurdle, ExtraPath, ChangePathArea and MoveToPoint need
  // some and are called from code. The private steering state is left out because Reset and the
  // physics steps produce it.
  r.Component<PlayerMovement>("PlayerMovement")
      .Method("Reset", &PlayerMovement::Reset)
      .Method("OnStartMove", &PlayerMovement::OnStartMove)
      .Method("ResetAgain", &PlayerMovement::ResetAgain)
      .Method("onVideoReward", &PlayerMovement::onVideoReward)
      .Method("Stop", &PlayerMovement::Stop)
      .Method("Fall", &PlayerMovement::Fall)
      .Method("WallToJump", &PlayerMovement::WallToJump)
      .Field("ForwordSpeed", &PlayerMovement::ForwordSpeed)
      .Field("TurnSpeed", &PlayerMovement::TurnSpeed)
      .Field("TurnAngle", &PlayerMovement::TurnAngle)
      .Field("rigidbody", &PlayerMovement::rigidbody)
      .Field("anim", &PlayerMovement::anim)
      .Field("RampWidth", &PlayerMovement::RampWidth)
      .Field("TempStop", &PlayerMovement::TempStop)
      .Field("MovingCamera", &PlayerMovement::MovingCamera)
      .Field("CanMoveForword", &PlayerMovement::CanMoveForword)
      .Field("DesireMoveDir", &PlayerMovement::DesireMoveDir)
      .Field("fliped", &PlayerMovement::fliped)
      .Field("PlayerRef", &PlayerMovement::PlayerRef)
      .Field("Hands", &PlayerMovement::Hands)
      .Field("AnimBehavior", &PlayerMovement::AnimBehavior)
      .Field("SlowTimer", &PlayerMovement::SlowTimer)
      .Field("HittedHurdle", &PlayerMovement::HittedHurdle)
      .Field("Magnet", &PlayerMovement::Magnet)
      .Field("MagneFillBar", &PlayerMovement::MagneFillBar)
      .Field("canForceStop", &PlayerMovement::canForceStop);

  // TouchDist and Pressed are static, shared by all touch fields, so they are not among the
  // per-object fields.
  r.Component<FixedTouchField>("FixedTouchField")
      .Field("PointerOld", &FixedTouchField::PointerOld)
      .Field("PointerId", &FixedTouchField::PointerId)
      .Field("isChangeInPos", &FixedTouchField::isChangeInPos)
      .Field("Help", &FixedTouchField::Help);

  // When content leaves points empty, Awake fills it from the children.
  r.Component<ExtraPath>("ExtraPath")
      .Field("points", &ExtraPath::points)
      .Field("SmoothPoints", &ExtraPath::SmoothPoints)
      .Field("LiveUpdate", &ExtraPath::LiveUpdate)
      .Field("curveDetail", &ExtraPath::curveDetail);

  // CakeCamera is what PlayerMovement::Update reaches through the line to move the camera.
  r.Component<DonutReference>("DonutReference")
      .Method("Setup", &DonutReference::Setup)
      .Method("AddCakes", &DonutReference::AddCakes)
      .Method("MakeCakeUntouchable", &DonutReference::MakeCakeUntouchable)
      .Method("SetDoughToRoll", &DonutReference::SetDoughToRoll)
      .Method("Fall", &DonutReference::Fall)
      .Method("SelectCakeSetOne", &DonutReference::SelectCakeSetOne)
      .Method("SelectCakeSetTwo", &DonutReference::SelectCakeSetTwo)
      .Field("MainCake", &DonutReference::MainCake)
      .Field("mainCakeProperty", &DonutReference::mainCakeProperty)
      .Field("velocity", &DonutReference::velocity)
      .Field("AllObjsToFollow", &DonutReference::AllObjsToFollow)
      .Field("CakeThings", &DonutReference::CakeThings)
      .Field("CakeCamera", &DonutReference::CakeCamera)
      .Field("DonutPrefab", &DonutReference::DonutPrefab);

  // The runner calls follow from its own Update while CanMoveForword is set.
  r.Component<CakeFollow>("CakeFollow")
      .Method("follow", &CakeFollow::follow)
      .Method("QuickFollow", &CakeFollow::QuickFollow)
      .Field("Target", &CakeFollow::Target)
      .Field("offset", &CakeFollow::offset)
      .Field("desirPos", &CakeFollow::desirPos)
      .Field("Auto", &CakeFollow::Auto)
      .Field("ExcludeX", &CakeFollow::ExcludeX)
      .Field("CurrentVelocity", &CakeFollow::CurrentVelocity);

  // The method's name is spelled SetpBack in content too.
  r.Component<CamStepBack>("CamStepBack")
      .Method("SetpBack", &CamStepBack::SetpBack)
      .Field("PosBehavior", &CamStepBack::PosBehavior)
      .Field("Offset", &CamStepBack::Offset)
      .Field("followOffset", &CamStepBack::followOffset)
      .Field("CanFollow", &CamStepBack::CanFollow)
      .Field("CamParent", &CamStepBack::CamParent);

  // No fields: the correction is worked out from the screen and the authored camera offset on the
  // first enable.
  r.Component<HeightAdjust>("HeightAdjust");

  // A Duration of 0 or less makes the far clip jump to TargetFar on the frame after the enable.
  r.Component<GoingCamFarView>("GoingCamFarView")
      .Field("Duration", &GoingCamFarView::Duration)
      .Field("TargetFar", &GoingCamFarView::TargetFar);

  // No fields here either, since the camera is looked up at run time.
  r.Component<LookAtCamera>("LookAtCamera");
}

}  // namespace game
