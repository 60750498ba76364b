// Steering per physics step, movement per frame, and the runner's timed routines.
#include "game/runner/player_movement.h"

#include <algorithm>
#include <cmath>

#include "game/core/game_manager.h"
#include "game/core/level_properties.h"
#include "game/presentation/particle_manager.h"
#include "game/presentation/sound_manager.h"
#include "game/presentation/vibration.h"
#include "game/runner/cake_follow.h"
#include "game/runner/donut_reference.h"
#include "game/runner/extra_path.h"
#include "game/runner/fixed_touch_field.h"
#include "game/runner/rotation_blend.h"
#include "game/runner/smooth_damp.h"
#include "platform/tween.h"
#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"

namespace game {
namespace {

// Touch input becomes a yaw and a velocity in Movemnt on each physics step, and Update carries the
// velocity out on each frame and then holds the local x within the limits. TempStop is the gate
// between steering and scripted moves: path following, the fall and the wall jump set it so that
// they alone place the runner. The hurdle dip and the slow-downs do not move anything themselves;
// they write desireForwordSpeed_, which Movemnt copies into the velocity. Reset has to come before
// OnStartMove, since that speed is 0 until Reset fills it in.
constexpr float kSteerSmoothTime = 0.1f;
constexpr float kReviveStepBack = 20.0f;
constexpr float kHurdleBackSpeed = -3.0f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// before + clamp01(t) (after - before), landing exactly on `after` at the end: the slow-down
// tests full speed by equality, so a blend back must not stop one rounding step short of it.
float Blend(float before, float after, float t) { return t >= 1.0f ? after : before + Clamp01(t) * (after - before); }

// Lower bound first, then upper, so crossed limits (min above max) still give a definite value.
float ClampTo(float v, float lo, float hi) {
  if (v < lo) v = lo;
  // With crossed limits the upper one wins: v 0 with lo 2 and hi 1 rises to 2, then drops to 1.
  // std::clamp has undefined behaviour for such limits.
  if (v > hi) v = hi;
  return v;
}

// Without a current engine the step is 0, so blends and steering stand still.
float DeltaTime() {
  const engine::Engine* e = engine::Engine::Current();
  return e ? e->GetTime().DeltaTime() : 0.0f;
}

}  // namespace

// ---- Set-up and the level flow's calls ---------------------------------------------------------

void PlayerMovement::Reset() {
  TempStop = true;
  minWidth_ = -RampWidth;
  maxWidth_ = RampWidth;
  CanMoveForword = true;
  if (MovingCamera) MovingCamera->SetActive(false);
  SlowTimer = 0;
  // HandleSpeed starts a slow-down only when this equals ForwordSpeed exactly.
  desireForwordSpeed_ = ForwordSpeed;
  // The current level must already be chosen; without one, or without its start marker, the runner
  // stays where it is.
  if (GameManager* gm = GameManager::Instance())
    if (LevelProperties* level = gm->CurrentLevel(); level && level->StartingPosition)
      Xform().SetPosition(level->StartingPosition->Xform().Position());
  if (Hands) {
    Hands->SetActive(true);
    Hands->Xform().SetParent(&Xform());
  }
  if (Magnet) Magnet->SetActive(false);
  if (MagneFillBar) MagneFillBar->SetActive(false);
}

void PlayerMovement::OnStartMove() {
  TempStop = false;
  if (MovingCamera) MovingCamera->SetActive(true);
}

void PlayerMovement::ResetAgain() {
  OnStartMove();
  if (DonutReference* line = Line()) line->MakeCakeUntouchable(2);
  const glm::vec3 p = Xform().Position();
  // Back to the centre at the same height: a runner at z 130 resumes at z 110.
  Xform().SetPosition({0, p.y, p.z - kReviveStepBack});
  if (HittedHurdle) HittedHurdle->SetActive(false);
}

// ---- Hazards -----------------------------------------------------------------------------------

void PlayerMovement::Hurdle(engine::GameObject& other) {
  Vibration::Vibrate(GetEngine().GetRandom().Range(55, 65));
  DonutReference* line = Line();
  // Counted before KnockMultiple gets the line, so failure depends on the line as it stood at
  // impact. A missing line counts as empty and fails too.
  const int followers = line ? line->FollowerCount() : 0;
  if (followers == 0)
    if (GameManager* gm = GameManager::Instance()) gm->LvlFail("Hurdle");
  StartRoutine(hurdleBehaviour(AnimBehavior));
  if (line) line->KnockMultiple(other, true);
  if (ParticleManager* particles = ParticleManager::Instance())
    particles->spawnParticles(ParticleType::CakeHit, other.Xform().Position() + glm::vec3(0, 0.5f, 0), glm::vec3(0));
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayOnShot(SoundType::Hit, 1);
}

// Takes about 1.1 s: 0.1 s down, 0.5 s held, 0.5 s back up. From speed 5, half-way down gives 5 +
// 0.5 x (-3 - 5) = 1. The curve has no influence on the shape.
engine::Routine PlayerMovement::hurdleBehaviour(engine::AnimationCurve /*curve*/) {
  float t = 0;
  while (t < 1) {
    t += DeltaTime() * 10;
    desireForwordSpeed_ = Blend(ForwordSpeed, kHurdleBackSpeed, t);
    co_await engine::NextFrame{};
  }
  co_await engine::Seconds{0.5f};
  t = 0;
  while (t < 1) {
    t += 2 * DeltaTime();
    desireForwordSpeed_ = Blend(kHurdleBackSpeed, ForwordSpeed, t);
    co_await engine::NextFrame{};
  }
}

// Update applies these limits to the local x. ClampAngle does not use them and still works from
// RampWidth.
void PlayerMovement::ChangePathArea(bool reset, float min, float max) {
  if (reset) {
    minWidth_ = -RampWidth;
    maxWidth_ = RampWidth;
  } else {
    minWidth_ = min;
    maxWidth_ = max;
  }
}

// ---- Scripted moves ----------------------------------------------------------------------------

void PlayerMovement::ExtraPath(game::ExtraPath& path) {
  // A path being followed has set TempStop, so a second path met on the way is ignored.
  if (TempStop) return;
  _path_ = &path;
  onVideoReward();
}

void PlayerMovement::onVideoReward() {
  if (!_path_) return;
  TempStop = true;
  ZeroBodyVelocity();
  StartRoutine(MoveOnPoints(_path_->points));
}

// The points are taken by value, so the routine keeps its own list across frames even if the path
// object changes or goes away.
engine::Routine PlayerMovement::MoveOnPoints(std::vector<engine::Ref<engine::GameObject>> points) {
  for (const auto& point : points) {
    if (!point) continue;
    const glm::vec3 p0 = Xform().Position();
    float t = 0;
    // The point is tested again after each wait because it may be destroyed meanwhile. The goal is
    // also read anew, so a moving point is followed while the leg's start stays fixed.
    while (t < 1 && point) {
      const glm::vec3 goal = point->Xform().Position();
      const float distance = glm::length(goal - p0);
      if (distance < 1e-5f) break;  // already there: no step to take
      // Dividing by the distance gives constant speed: 10 units at speed 5 with 0.02 s frames adds
      // 0.01 per frame, 2 s for the leg.
      t += DeltaTime() * ForwordSpeed / distance;
      const glm::vec3 position = p0 + (goal - p0) * Clamp01(t);
      Xform().SetPosition(position);
      // On arrival there is no direction left; keep the last aim.
      if (const auto aim = LookRotation(goal - position)) targetRotation_ = *aim;
      Xform().SetRotation(QuatSlerp(Xform().Rotation(), targetRotation_, ForwordSpeed * DeltaTime()));
      co_await engine::NextFrame{};
    }
  }
  // Steering resumes here, before the turn back to the identity rotation below. That turn starts
  // each frame from the current rotation, so it closes faster than linearly: with 0.05 s frames,
  // 0.8, 0.48, 0.19, 0.04 and 0 of the angle remain.
  TempStop = false;
  float t = 0;
  while (t < 1) {
    t += DeltaTime() * 4;
    Xform().SetRotation(QuatSlerp(Xform().Rotation(), glm::quat(1, 0, 0, 0), t));
    co_await engine::NextFrame{};
  }
}

void PlayerMovement::MoveToPoint(glm::vec3 desirePos) { StartRoutine(MoveToPointRoutine(desirePos)); }

engine::Routine PlayerMovement::MoveToPointRoutine(glm::vec3 desirePos) {
  co_await engine::Seconds{0.75f};
  // Read after the wait, so the move starts from wherever the runner is by then.
  const glm::vec3 p0 = Xform().Position();
  const float distance = glm::length(p0 - desirePos);
  if (distance < 1e-5f) co_return;
  float t = 0;
  // A Stop during the wait counts as well: no step is taken then.
  while (t < 1 && !canForceStop) {
    t += DeltaTime() * ForwordSpeed / distance;
    Xform().SetPosition(p0 + (desirePos - p0) * Clamp01(t));
    co_await engine::NextFrame{};
  }
}

void PlayerMovement::Stop() {
  // The customer ending's move to its point is a tween of the scene's runner.
  if (PlayerMovement* runner = CurrentRunner()) tween::KillTweensOf(runner->Xform());
  canForceStop = true;
}

void PlayerMovement::Fall() {
  TempStop = true;
  ZeroBodyVelocity();
  if (anim) {
    // Fall may be called before the first enable, when the hashes do not exist yet.
    MakeHashes();
    anim->SetTrigger(falling_hash_);
    anim->apply_root_motion = true;
  }
  Xform().SetPosition(Xform().Position() + glm::vec3(0, 0.1f, 0));
}

void PlayerMovement::WallToJump() { StartRoutine(WallToJumpRoutine()); }

engine::Routine PlayerMovement::WallToJumpRoutine() {
  TempStop = true;
  ZeroBodyVelocity();
  if (anim) {
    MakeHashes();
    anim->apply_root_motion = true;
    anim->SetTrigger(jump_on_wall_hash_);
  }
  co_await engine::Seconds{2};
  // Root motion goes off before TempStop is cleared, so the clip and Update do not both move the
  // runner.
  if (anim) anim->apply_root_motion = false;
  TempStop = false;
}

// ---- Per step and per frame --------------------------------------------------------------------

void PlayerMovement::OnEnable() { MakeHashes(); }

void PlayerMovement::MakeHashes() {
  if (hashes_made_) return;
  falling_hash_ = engine::Animator::StringToHash("Falling");
  jump_on_wall_hash_ = engine::Animator::StringToHash("JumpOnWall");
  hashes_made_ = true;
}

void PlayerMovement::FixedUpdate() {
  if (!TempStop) Movemnt();
}

void PlayerMovement::Movemnt() {
  const float step = DeltaTime();
  const float dx = FixedTouchField::NormTouchDist().x;
  DesireAngle_.x = 0;
  DesireAngle_.y += dx * static_cast<float>(TurnSpeed);
  // Limits the yaw before it is used for the rotation below.
  ClampAngle();
  if (!fliped)
    Xform().SetLocalRotation(QuatLerp(Xform().LocalRotation(), engine::QuatFromEuler(DesireAngle_), step * 5));
  DesireMoveDir.z = CanMoveForword ? desireForwordSpeed_ : 0.0f;
  // A drag of 0.1 screen widths at TurnSpeed 50 and a 0.02 s step aims at 0.02 x 5 x 70 = 7 units
  // per second sideways. DesireTempVelocity_ carries the smoothing from step to step.
  const float target = step * (dx * static_cast<float>(TurnSpeed)) * 70;
  DesireMoveDir.x = SmoothDamp(DesireMoveDir.x, target, DesireTempVelocity_, kSteerSmoothTime, step);
}

void PlayerMovement::ClampAngle() {
  const float x = Xform().Position().x;
  if (RampWidth > 0) {
    // Each side's share of TurnAngle shrinks towards its own edge. With RampWidth 1.6 and x 0 both
    // are 1.6 / 2.4 = 0.67, so 20 of 30 either way; at x 1.6 the negative side has the full 30 and
    // the positive side 0.
    MinValue_ = Clamp01((RampWidth + x) / (1.5f * RampWidth));
    MaxValue_ = Clamp01((RampWidth - x) / (1.5f * RampWidth));
  } else {
    MinValue_ = MaxValue_ = 0;  // no road to turn on
  }
  const float turn = static_cast<float>(TurnAngle);
  DesireAngle_.y = ClampTo(DesireAngle_.y, -turn * MinValue_, turn * MaxValue_);
  // Only a step of more than a tenth of the screen width holds the yaw; otherwise it decays, with
  // 0.02 s steps by 8 %, from 20 to 18.4.
  const bool steering = FixedTouchField::Pressed && std::abs(FixedTouchField::NormTouchDist().x) > 0.1f;
  if (!steering) DesireAngle_.y += (0.0f - DesireAngle_.y) * Clamp01(DeltaTime() * 4);
}

void PlayerMovement::Update() {
  // Runs ahead of the stop test, so the slow-down timer also counts while the runner is stopped.
  HandleSpeed();
  if (!TempStop) {
    BodyObject().Xform().Translate(DesireMoveDir * GetEngine().GetTime().DeltaTime());
    glm::vec3 local = Xform().LocalPosition();
    local.x = ClampTo(local.x, minWidth_, maxWidth_);
    Xform().SetLocalPosition(local);
  }
  if (!CanMoveForword) return;
  // Follows after the move, so the camera sees this frame's position, also during scripted moves.
  if (DonutReference* line = Line(); line && line->CakeCamera) line->CakeCamera->follow();
}

void PlayerMovement::HandleSpeed() {
  if (!(SlowTimer > 0)) return;
  SlowTimer -= GetEngine().GetTime().DeltaTime();
  // Once the blend has left full speed this test fails, which keeps the slow-down from starting
  // again each frame. Half speed is reached in 1 / 5 = 0.2 s.
  if (desireForwordSpeed_ == ForwordSpeed) StartRoutine(SpeedLerp(desireForwordSpeed_, ForwordSpeed * 0.5f, 5));
  if (SlowTimer <= 0) {
    // Starts from the speed reached so far and is back at full speed in 0.125 s.
    StartRoutine(SpeedLerp(desireForwordSpeed_, ForwordSpeed, 8));
    SlowTimer = 0;
  }
}

engine::Routine PlayerMovement::SpeedLerp(float before, float after, float speed) {
  float t = 0;
  while (t < 1) {
    t += DeltaTime() * speed;
    desireForwordSpeed_ = Blend(before, after, t);
    co_await engine::NextFrame{};
  }
}

DonutReference* PlayerMovement::Line() const {
  return PlayerRef ? PlayerRef->GetComponent<DonutReference>() : nullptr;
}

engine::GameObject& PlayerMovement::BodyObject() const { return rigidbody ? rigidbody->Owner() : Owner(); }

void PlayerMovement::ZeroBodyVelocity() {
  if (rigidbody) rigidbody->velocity = glm::vec3(0);
}

PlayerMovement* CurrentRunner() {
  if (GameManager* gm = GameManager::Instance(); gm && gm->Player)
    if (auto* runner = gm->Player->GetComponentInChildren<PlayerMovement>(/*include_inactive=*/true)) return runner;
  engine::Engine* e = engine::Engine::Current();
  return e ? e->FindObjectOfType<PlayerMovement>(/*include_inactive=*/true) : nullptr;
}

}  // namespace game
