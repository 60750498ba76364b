// CrossProm: the cross-promotion badge. Unless ads are removed it shows the badge with the promoted
// app's label and, for ever, punches the icon and then moves it to the next of IconsSp (wrapping),
// every 2 s; a click reports the click and opens URL (web addresses only, see platform/outward_address.h).
// Relies on GameData (RemoveAds), the tween facility (bound to this component) and analytics.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_graphic.h"
#include "platform/engine/ui_text.h"
#include "platform/tween.h"

namespace engine {
class GameObject;
}

namespace game {

class CrossProm final : public engine::Component {
 public:
  static constexpr float kPunchSeconds = 0.3f;
  static constexpr float kIntervalSeconds = 2.0f;

  std::string Name;
  engine::Ref<engine::Text> Txt;
  std::vector<std::string> IconsSp;
  engine::Ref<engine::Image> icon;
  std::string URL;
  engine::Ref<engine::GameObject> Popup;

  void promoClick();

  // The sprite index the next punch shows.
  int NextIndex() const { return i; }

  void Start() override;

 private:
  void ShowNextIcon();

  int i = 0;
  tween::Sequence sequence_;
};

}  // namespace game
