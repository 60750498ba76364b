// ParticleManager: particle effects by ParticleType. One effect instance per table row, made from
// the row's template on first use, then moved and restarted on every request. A single instance,
// kept across scene loads (a duplicate destroys itself). Relies on the engine's ParticleSystem and
// content templates. Limits: overlapping requests of one type restart the same instance; a holder
// re-parented under an object dies with it and is made again on the next request.
#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/template_ref.h"

namespace engine {
class ComponentRegistry;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

enum class ParticleType : int32_t {
  CakeHit = 0,
  ItemPick = 1,
  Angry = 2,
  Happy = 3,
  PickDollar = 4,
  PickMachine = 5,
  heartPoof = 6,
  AngryBurst = 7,
};

// One table row.
struct ParticleClass {
  ParticleType Type = ParticleType::CakeHit;
  engine::TemplateRef Particle;                    // the effect template
  engine::Ref<engine::GameObject> particleHolder;  // the live instance; empty until first use
};

class ParticleManager final : public engine::Component {
 public:
  std::vector<ParticleClass> particleData;

  // The registered instance, or null.
  static ParticleManager* Instance();

  // Shows and plays the first row of `type` at Pos with world Euler angles rot (a zero vector
  // leaves that value as it is), under parent when given. Null when the type has no row, the
  // template cannot be built, or the device reports under 3 MB of memory.
  engine::GameObject* spawnParticles(ParticleType type, const glm::vec3& Pos, const glm::vec3& rot,
                                     engine::Transform* parent = nullptr);

  // A routine for the caller to start: waits t seconds of scaled time, then calls Callback once.
  static engine::Routine Delay(std::function<void()> Callback, float t);

  void Awake() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<ParticleManager> instance_;
};

// Member names in declaration order, for content and for callers that name a type in text.
const std::vector<std::pair<std::string, int>>& ParticleTypeNames();
std::optional<ParticleType> ParticleTypeFromName(std::string_view name);

}  // namespace game
