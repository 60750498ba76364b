// The floating cash amounts: CashAmount is one "$" label, CashAnim the scene's pool of them, filled
// on its first enable with hidden copies of the label template. Generate shows the first hidden
// label (green, or red and negated for a bad amount) at a world object's screen point; the label's
// own animation hides it again (DisableObject); labels shown together stack upward rather than on
// one spot. An exhausted pool shows nothing; no object is made
// after the fill. Relies on the level flow's camera and on content templates.
#pragma once
#include <cstdint>
#include <vector>

#include "game/donuts/object_type.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/template_ref.h"
#include "platform/engine/ui_text.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

class CashAmount final : public engine::Component {
 public:
  engine::Ref<engine::Text> txt;

  // Hides the label, which puts it back in its pool.
  void DisableObject();
};

class CashAnim final : public engine::Component {
 public:
  engine::TemplateRef PrefebObj;  // the label template (with a CashAmount)
  int32_t totalNumOfCash = 0;     // unused
  // The pool; its length in content is the pool size (entries may be null there).
  std::vector<engine::Ref<CashAmount>> PollingArray;

  // The scene's CashAnim: searched for once, then kept until it is destroyed.
  static CashAnim* Instance();

  // After 0.025 s, shows val (negated and red when type is Bad, green otherwise) as "$<amount>"
  // at the screen point of pos's world (0, y, z). Nothing when every label is in use.
  void Generate(engine::Transform& pos, int32_t val, ObjectType type);

  void OnEnable() override;

 private:
  engine::Routine Place(engine::Ref<engine::GameObject> pos, glm::vec3 fallback, int32_t val, ObjectType type);
  glm::vec3 StaggeredPoint(const CashAmount& label, glm::vec2 at, engine::RectTransform* rect) const;

  static inline engine::Ref<CashAnim> instance;
  engine::Ref<CashAmount> tempCoins;
  bool filled_ = false;
};

}  // namespace game
