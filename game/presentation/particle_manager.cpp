// The particle table lookup, the lazy holders and the timed hide of one-shot effects.
#include "game/presentation/particle_manager.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/particles.h"

namespace game {
namespace {

// Effects are skipped on devices that report less memory than this.
constexpr int kMinimumMemoryMb = 3;
// A one-shot effect is hidden this long after its system's duration.
constexpr float kHideAfterEnd = 2;

// The engine's vector equality: closer than 1e-5 counts as equal.
bool IsZero(const glm::vec3& v) { return glm::dot(v, v) < 1e-10f; }

}  // namespace

ParticleManager* ParticleManager::Instance() { return instance_.Get(); }

// A second instance destroys its whole object and returns before touching instance_, so the first
// one stays registered.
void ParticleManager::Awake() {
  if (instance_ && instance_.Get() != this) {
    GetEngine().Destroy(Owner());
    return;
  }
  instance_ = this;
  GetEngine().DontDestroyOnLoad(Owner());
}

// A duplicate destroyed by Awake also ends here; without the comparison it would clear the
// reference to the surviving instance.
void ParticleManager::OnDestroy() {
  if (instance_.Get() == this) instance_ = nullptr;
}

engine::GameObject* ParticleManager::spawnParticles(ParticleType type, const glm::vec3& Pos, const glm::vec3& rot,
                                                    engine::Transform* parent) {
  // Strictly less than: a reported 2 is refused, 3 goes on.
  if (GetEngine().GetDevice().system_memory_mb < kMinimumMemoryMb) return nullptr;
  ParticleClass* row = nullptr;
  for (ParticleClass& candidate : particleData)
    if (candidate.Type == type) {
      row = &candidate;
      break;
    }
  if (!row) return nullptr;

  if (!row->particleHolder) {
    // The new holder starts as a child of this manager and so shares its life across scene loads
    // until a request gives it another parent.
    engine::GameObject* made = GetEngine().Instantiate(row->Particle.path, &Xform());
    if (!made) return nullptr;  // logged by the engine
    row->particleHolder = made;
    engine::LogInfo("particles", made->Name());
  }
  engine::GameObject& holder = *row->particleHolder;
  // Parent first, then the world position, so that re-parenting cannot shift the effect after it
  // is placed. Without a parent argument the holder stays where the previous request attached it.
  if (parent) holder.Xform().SetParent(parent);
  if (!IsZero(Pos)) holder.Xform().SetPosition(Pos);
  if (!IsZero(rot)) holder.Xform().SetEulerAngles(rot);

  holder.SetActive(true);
  if (engine::ParticleSystem* system = holder.GetComponentInChildren<engine::ParticleSystem>()) {
    system->Play();
    if (!system->looping) {
      // The holder can be destroyed with its parent before the timer ends, so the callback keeps a
      // checked reference instead of a raw pointer. With a duration of 1.5 the hide comes after
      // 3.5 seconds.
      const engine::Ref<engine::GameObject> hide(&holder);
      StartRoutine(Delay(
          [hide] {
            if (hide) hide->SetActive(false);
          },
          system->duration + kHideAfterEnd));
    }
  }
  return &holder;
}

// Both parameters are taken by value so that the suspended routine owns them after the caller's
// temporaries are gone.
engine::Routine ParticleManager::Delay(std::function<void()> Callback, float t) {
  co_await engine::Seconds{t};
  if (Callback) Callback();
}

const std::vector<std::pair<std::string, int>>& ParticleTypeNames() {
  static const std::vector<std::pair<std::string, int>> names{
      {"CakeHit", 0}, {"ItemPick", 1},    {"Angry", 2},     {"Happy", 3},
      {"PickDollar", 4}, {"PickMachine", 5}, {"heartPoof", 6}, {"AngryBurst", 7}};
  return names;
}

// The match is exact and case-sensitive: "heartPoof" gives the value 6, "HeartPoof" gives nullopt.
std::optional<ParticleType> ParticleTypeFromName(std::string_view name) {
  for (const auto& [n, v] : ParticleTypeNames())
    if (n == name) return static_cast<ParticleType>(v);
  return std::nullopt;
}

}  // namespace game
