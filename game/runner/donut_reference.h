// DonutReference: the line of donuts the runner pushes. The main donut rides with the runner at the
// back; AllObjsToFollow lists the followers back to front, each kept one unit further along the track
// than the one before it. Donuts join at the front and every removal takes the front one. The line
// is also where machines reach a donut: each entry forwards to the donut's own operation, the four
// rewarded ones to every donut, optionally after a rewarded video through the ad countdown.
// Relies on the donut model, the presentation managers, the level flow and tweens; the donut's own
// pickup type is switched directly (DonutPickable::SetJoinable). Limits: main thread only; the operations
// change AllObjsToFollow in place, so a caller that detaches donuts in a loop iterates a copy.
#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "game/donuts/object_type.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/template_ref.h"
#include "platform/tween.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

class CakeFollow;
class DonutProperties;
class MachineMovement;
class PlayerMovement;

class DonutReference final : public engine::Component {
 public:
  static constexpr float kSpacing = 1.0f;           // along the track, between a donut and its leader
  static constexpr float kSmoothFrames = 2.5f;      // follow smooth time, in frame times
  static constexpr float kStackStep = 0.25f;        // between donuts on the vertical stack
  static constexpr float kRainbowDelay = 0.4f;      // after the reward, rainbow glaze
  static constexpr float kToppingDelay = 0.2f;      // after the reward, the three rewarded toppings
  // A long line: the lists that follow the line are sized for it up front, so that a run does not
  // grow them while it plays. A longer line grows them once.
  static constexpr size_t kLineCapacity = 64;

  // Editor fields, in declaration order.
  engine::Ref<engine::GameObject> MainCake;
  engine::Ref<DonutProperties> mainCakeProperty;
  // Smoothing state shared by every follower (one for the whole line).
  glm::vec3 velocity{1, 1, 1};
  std::vector<engine::Ref<DonutProperties>> AllObjsToFollow;  // back to front; never the main donut
  engine::Ref<engine::GameObject> CakeThings;  // parent of every donut that is or was in the line
  engine::Ref<CakeFollow> CakeCamera;
  engine::TemplateRef DonutPrefab;  // the donuts made for AddCakes

  void Awake() override;

  // ---- Line operations -------------------------------------------------------------------------
  // Shows the line camera's object and CakeThings.
  void Setup();
  // Adds a donut at the front. A donut already in the line (or the main donut) is not added twice.
  void IncreaseMold(DonutProperties& NewCake);
  // num fried donuts from DonutPrefab.
  void AddCakes(int num);
  // Knocks off the hit follower and every donut in front of it, thrown ahead when canRespawn. A hit
  // on anything that is not a follower (the main donut) changes nothing.
  void KnockMultiple(engine::GameObject& hitedObj, bool canRespawn);
  // Removes the front donut (whatever NewCake is); thrown ahead as a pickup again when canRespawn.
  void Remove_n_SpawnMold(DonutProperties& NewCake, bool canRespawn);
  // NewCake leaves the line, inert, under CakeThings. Nothing for the main donut or a non-follower.
  void SeperateMold(DonutProperties& NewCake);
  // The front donut flies onto the pile at startPoint (each one kStackStep higher) and leaves.
  void CreatingVerticalStack(engine::GameObject& startPoint);
  void vericalStack(engine::GameObject& startPoint);
  // Colliders of the whole line off for `time` seconds (a later call extends the time).
  void MakeCakeUntouchable(float time);
  engine::Routine UntouchableCakes(float time);
  // The main donut shows rolled dough.
  void SetDoughToRoll();
  // Ramp fall: the front donut drops; with no follower left the level fails.
  void Fall();
  // The presets on every follower, then the main donut.
  void SelectCakeSetOne();
  void SelectCakeSetTwo();
  // One follow step (every frame while the runner may move forward).
  void LerpMethod();

  // ---- Machine entries (CakeObj: the donut that touched the machine) ---------------------------
  // A bad machine adds a haptic pulse of 25..39 ms; then the donut's own operation.
  void Roll(engine::GameObject& CakeObj, ObjectType objType, int amount);
  void Fry(engine::GameObject& CakeObj, ObjectType objType, int amount);
  void lollipop(engine::GameObject& CakeObj, ObjectType objType, int amount);
  void Berry(engine::GameObject& CakeObj, ObjectType objType, int amount);
  void Apple(engine::GameObject& CakeObj, ObjectType objType, int amount);
  void Strawberry(engine::GameObject& CakeObj, ObjectType objType, int amount);
  void Buntie(engine::GameObject& CakeObj, ObjectType objType, int amount);
  void Sprinkle(engine::GameObject& CakeObj, ObjectType objType, int amount);
  void JCandy(engine::GameObject& CakeObj, ObjectType objType, int amount);
  void CutDough(engine::GameObject& CakeObj, ObjectType objType, int amount, MachineMovement* stand);
  // No pulse.
  void ChangeColor(engine::GameObject& CakeObj, const glm::vec4& clr, ObjectType objType, ColorLayer layer,
                   int amount);
  void Flame(engine::GameObject& CakeObj);

  // ---- Whole-line entries ----------------------------------------------------------------------
  // Not rewarded: on the next frame, every follower then the main donut. Rewarded: through the ad
  // countdown, and only once the reward is granted, after the delay. Callback is not called here.
  void Rainbow(engine::GameObject& CakeObj, ObjectType objType, int amount, bool isRewarded);
  void RainbowTopping(engine::GameObject& CakeObj, int amount, bool isRewarded);
  void Unicorn(engine::GameObject& CakeObj, int amount, bool isRewarded, std::function<void()> Callback);
  void Wings(engine::GameObject& CakeObj, int amount, bool isRewarded, std::function<void()> Callback);

  // Height of the next donut on the vertical stack.
  float height() const { return height_; }
  // The front donut, or null on an empty line.
  DonutProperties* Front() const;
  // Followers still alive (the main donut not counted).
  int FollowerCount() const;

  void Update() override;

 private:
  // A whole-line operation as a plain value: with the line's handle it fits a callback's own room,
  // so a rewarded request carries it to the reward without a heap block.
  struct LineOp {
    enum class Kind : uint8_t { RainbowColor, RainbowTopping, Unicorn, Wings };
    int32_t amount = 0;
    Kind kind = Kind::RainbowColor;
    uint8_t object_type = 0;  // the rainbow colour's ObjectType
    void Apply(DonutProperties& d) const;
    const char* Placement() const;
    float Delay() const;  // after the reward
  };

  // The whole-line entries' shared path.
  void WholeLine(bool isRewarded, LineOp op);
  engine::Routine LineRoutine(float delay, LineOp op);
  engine::Routine fallDelay(engine::Ref<DonutProperties> donut);
  // Drops entries whose donut was destroyed.
  void Prune();
  // Index of the follower, or -1.
  int IndexOf(const DonutProperties& donut) const;
  bool IsMain(const DonutProperties& donut) const;
  void SetLineColliders(bool on);
  void SetPickupJoinable(DonutProperties& donut, bool joinable);
  void KillThrow(DonutProperties& donut);
  PlayerMovement* Runner();

  engine::Ref<engine::GameObject> ObjtoFollow_;  // leader of the follower being placed
  glm::vec3 desirePos_{0};                        // its target
  engine::Ref<engine::Rigidbody> rb_;             // body of the joining donut
  float height_ = 0;
  engine::Ref<PlayerMovement> runner_;
  uint64_t untouchable_calls_ = 0;  // only the latest untouchable period switches colliders back on
  struct Throw {
    engine::Ref<DonutProperties> donut;
    tween::Tween tween;
  };
  std::vector<Throw> throws_;  // donuts in flight after a knock
};

// The scene's line: the level flow runner's PlayerRef, else the first line in the scene.
DonutReference* CurrentLine();

}  // namespace game
