// PlayerMovement: the runner carrying the donut line down the track (+z). Each physics step turns
// the touch field's finger movement into a desired yaw and velocity; each frame moves by it, keeps
// the local x on the road and manages speed. Slow-downs, the hurdle dip, extra paths and the
// ending's move to a point are timed routines. Relies on the level flow (start, failure), the
// presentation managers (effects) and the donut line it pushes (PlayerRef). CurrentRunner finds
// the scene's runner for those that do not hold one.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/object.h"

namespace engine {
class Animator;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

class DonutReference;
class ExtraPath;

class PlayerMovement final : public engine::Component {
 public:
  // Editor fields, in declaration order.
  float ForwordSpeed = 5;
  int TurnSpeed = 50;
  int TurnAngle = 30;
  engine::Ref<engine::Rigidbody> rigidbody;
  engine::Ref<engine::Animator> anim;
  float RampWidth = 1.6f;
  bool TempStop = false;
  engine::Ref<engine::GameObject> MovingCamera;
  bool CanMoveForword = true;
  glm::vec3 DesireMoveDir{0};
  bool fliped = false;
  engine::Ref<engine::GameObject> PlayerRef;  // the donut line's object (DonutReference)
  engine::Ref<engine::GameObject> Hands;
  engine::AnimationCurve AnimBehavior;
  float SlowTimer = 0;
  engine::Ref<engine::GameObject> HittedHurdle;
  engine::Ref<engine::GameObject> Magnet;
  engine::Ref<engine::GameObject> MagneFillBar;
  bool canForceStop = false;

  // Level set-up: stopped at the current level's start, limits ±RampWidth, full speed.
  void Reset();
  // The run starts (or resumes): moving, moving camera on.
  void OnStartMove();
  // Revive: moving again 20 units back in the centre, the line untouchable for 2 s.
  void ResetAgain();
  // A hurdle hit by the donut `other`: pulse, fail on an empty line, speed dip, knock, effects.
  void Hurdle(engine::GameObject& other);
  // The speed dip to 3 units per second backwards and back, as a routine for the caller to start.
  engine::Routine hurdleBehaviour(engine::AnimationCurve curve);
  // reset: limits back to ±RampWidth; else the local x is kept within min..max.
  void ChangePathArea(bool reset, float min, float max);
  // Follows the path's points; ignored while stopped.
  void ExtraPath(game::ExtraPath& path);
  void onVideoReward();
  // Moves to desirePos after 0.75 s at forward speed; Stop freezes it where it is.
  void MoveToPoint(glm::vec3 desirePos);
  void Stop();
  void Fall();
  void WallToJump();

  // The line on PlayerRef, or null.
  DonutReference* Line() const;

  // Read-only views of the private steering state.
  float desireForwordSpeed() const { return desireForwordSpeed_; }
  const glm::vec3& DesireAngle() const { return DesireAngle_; }
  float MinValue() const { return MinValue_; }
  float MaxValue() const { return MaxValue_; }
  float minWidth() const { return minWidth_; }
  float maxWidth() const { return maxWidth_; }

  void OnEnable() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  // One physics step of steering.
  void Movemnt();
  // Yaw limits near the road edges and the return to straight.
  void ClampAngle();
  void HandleSpeed();
  engine::Routine SpeedLerp(float before, float after, float speed);
  engine::Routine MoveOnPoints(std::vector<engine::Ref<engine::GameObject>> points);
  engine::Routine MoveToPointRoutine(glm::vec3 desirePos);
  engine::Routine WallToJumpRoutine();
  // The object the body moves (the runner's own when no body is set).
  engine::GameObject& BodyObject() const;
  void ZeroBodyVelocity();
  // The animator trigger hashes, made once when the runner is first enabled (or first needs them).
  void MakeHashes();

  float minWidth_ = -1.6f;
  float maxWidth_ = 1.6f;
  float desireForwordSpeed_ = 0;
  glm::vec3 DesireAngle_{0};
  float DesireTempVelocity_ = 0;
  float MinValue_ = 0;
  float MaxValue_ = 0;
  engine::Ref<game::ExtraPath> _path_;
  glm::quat targetRotation_{1, 0, 0, 0};
  bool hashes_made_ = false;
  int falling_hash_ = 0;
  int jump_on_wall_hash_ = 0;
};

// The scene's runner: the level flow's Player when it carries one, else the first in the scene.
PlayerMovement* CurrentRunner();

}  // namespace game
