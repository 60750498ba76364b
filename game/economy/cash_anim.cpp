// Filling the label pool and placing one label.
#include "game/economy/cash_anim.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/economy/flow_camera.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/ui_canvas.h"
#include "platform/engine/ui_rect.h"

namespace game {
namespace {

constexpr float kPlaceDelay = 0.025f;
const glm::vec4 kGoodColor{0, 1, 0, 1};
const glm::vec4 kBadColor{1, 0, 0, 1};

}  // namespace

void CashAmount::DisableObject() { Owner().SetActive(false); }

CashAnim* CashAnim::Instance() {
  if (!instance)
    if (engine::Engine* e = engine::Engine::Current()) instance = e->FindObjectOfType<CashAnim>();
  return instance.Get();
}

void CashAnim::OnEnable() {
  if (filled_) return;
  filled_ = true;
  for (engine::Ref<CashAmount>& slot : PollingArray) {
    engine::GameObject* made = GetEngine().Instantiate(PrefebObj.path, &Xform());
    if (!made) continue;  // logged by the engine
    slot = made->GetComponent<CashAmount>();
    if (!slot) engine::LogError("economy", PrefebObj.path + " has no CashAmount");
    made->SetActive(false);
  }
}

void CashAnim::Generate(engine::Transform& pos, int32_t val, ObjectType type) {
  StartRoutine(Place(engine::Ref<engine::GameObject>(&pos.Owner()), pos.Position(), val, type));
}

engine::Routine CashAnim::Place(engine::Ref<engine::GameObject> pos, glm::vec3 fallback, int32_t val,
                                ObjectType type) {
  co_await engine::Seconds{kPlaceDelay};
  tempCoins = nullptr;
  for (const engine::Ref<CashAmount>& label : PollingArray)
    if (label && !label->Owner().ActiveSelf()) {
      tempCoins = label;
      break;
    }
  if (!tempCoins) co_return;
  CashAmount& label = *tempCoins;
  label.Owner().SetActive(true);
  const bool bad = type == ObjectType::Bad;
  // Negating in 64 bits: the lowest int has no positive twin.
  const int64_t amount = bad ? -static_cast<int64_t>(val) : val;
  if (label.txt) {
    label.txt->color = bad ? kBadColor : kGoodColor;
    label.txt->text = "$" + std::to_string(amount);
  }
  // The object may have gone during the wait; it is shown where it was asked for.
  const glm::vec3 world = pos ? pos->Xform().Position() : fallback;
  if (engine::Camera* cam = FlowCamera(GetEngine())) {
    const glm::vec3 screen = cam->WorldToScreenPoint(glm::vec3(0, world.y, world.z));
    // A label never shown has no layout yet, and its first one would put it back on its anchor.
    auto* rect = label.Owner().GetComponent<engine::RectTransform>();
    if (rect) rect->Refresh();
    label.Xform().SetPosition(StaggeredPoint(label, glm::vec2(screen.x, screen.y), rect));
  }
}

// Amounts paid together (a row of donuts through one machine) would land on one spot and pile into
// an unreadable heap: each new label goes one label-height above any shown label it would cover.
glm::vec3 CashAnim::StaggeredPoint(const CashAmount& label, glm::vec2 at, engine::RectTransform* rect) const {
  if (!rect) return glm::vec3(at, 0);
  // The label's own size, not its rect on screen: its animation may have it scaled down just now.
  engine::Canvas* canvas = engine::CanvasOf(label.Owner());
  const glm::vec2 size = rect->Size() * (canvas ? canvas->ScaleFactor() : 1.0f);
  const float width = size.x, height = size.y;
  if (!(height > 0)) return glm::vec3(at, 0);
  for (size_t tries = 0; tries < PollingArray.size(); ++tries) {
    const bool covers = std::any_of(PollingArray.begin(), PollingArray.end(), [&](const engine::Ref<CashAmount>& other) {
      if (!other || other.Get() == &label || !other->Owner().ActiveSelf()) return false;
      const glm::vec3 p = other->Xform().Position();
      return std::abs(p.x - at.x) < width * 0.8f && std::abs(p.y - at.y) < height * 0.8f;
    });
    if (!covers) break;
    at.y += height;
  }
  return glm::vec3(at, 0);
}

}  // namespace game
