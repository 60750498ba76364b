// NextUnlock: the progress-toward-next-unlock widget of the level-complete screen. The table
// Next_Unlock has one entry per level, indexed by the stored VisibleLevelId (which already counts
// the level just completed): which kind of item the level advances and the fill before and after
// it. Shown (looked up one frame after the enable, once the counters have moved): the kind's icon goes on the three images, its pop-up object under PopObj, and the fill
// runs from the entry's x to its y over 2 s; a y of exactly 1 announces the unlock. With no entry
// (or no Data for the entry's kind) the widget hides itself and shows Logo. Relies on GameData.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_graphic.h"
#include "platform/engine/ui_text.h"

namespace engine {
class GameObject;
}

namespace game {

enum class fillBarType : int32_t { CupCake = 0, Donut = 1, none = 2 };

// One kind of unlockable: its progress icon and the object shown in the unlock pop-up.
struct barFillingType {
  fillBarType Bar_Type = fillBarType::CupCake;
  std::string Icon;                      // sprite
  engine::Ref<engine::GameObject> Obj;
};

// One level's entry: the kind being unlocked and the fill before (x) and after (y) it, in 0..1.
struct NextUnlockAdapter {
  fillBarType Bar_Type = fillBarType::CupCake;
  glm::vec2 MinMax{0};
};

class NextUnlock final : public engine::Component {
 public:
  static constexpr float kFillSeconds = 2.0f;
  static constexpr float kPercentHideDelay = 1.0f;

  engine::Ref<engine::GameObject> Logo;
  std::vector<barFillingType> Data;
  engine::AnimationCurve Behavior;
  engine::Ref<engine::Image> BG_Icon, Main_Icon, Pop_Icon;  // Main_Icon is the filled one
  engine::Ref<engine::GameObject> PopUp;
  engine::Ref<engine::GameObject> PopObj;
  engine::Ref<engine::Text> Percent;
  std::vector<NextUnlockAdapter> Next_Unlock;

  // Shows the kind's icons and animates the fill. False (and the logo shown instead) when Data has
  // no entry for the kind.
  bool Anim(NextUnlockAdapter adapter);

  const std::optional<NextUnlockAdapter>& tempNext() const { return tempNext_; }

  void OnEnable() override;

 private:
  engine::Routine ShowNextFrame();
  void Show();
  void ShowLogoInstead();
  engine::Routine Fill(float from, float to);

  std::optional<NextUnlockAdapter> tempNext_;
  const barFillingType* currentData_ = nullptr;
  engine::RoutineHandle show_;
  engine::RoutineHandle fill_;
};

}  // namespace game
