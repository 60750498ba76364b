// The cross-promotion badge's sprite cycle and click.
#include "game/ui/cross_prom.h"

#include <glm/glm.hpp>

#include "game/core/game_data.h"
#include "platform/outward_address.h"
#include "monetization/analytics/analytics_manager.h"
#include "platform/engine/game_object.h"

namespace game {

// Runs a promotion badge that changes its icon in a repeating tween and opens a web address when
// clicked. Start hides the popup and builds no tween once ads are removed; otherwise the sequence
// calls ShowNextIcon on each round.
void CrossProm::Start() {
  if (GameData::RemoveAds() == 1) {
    if (Popup) Popup->SetActive(false);
    return;
  }
  if (Popup) Popup->SetActive(true);
  i = 0;
  if (Txt) Txt->text = Name;
  if (!icon) return;
  // The icon changes after the punch and then rests for the interval, so the scene's own sprite
  // shows during the first punch.
  sequence_ = tween::MakeSequence()
                  .Append(tween::PunchScale(icon->Xform(), glm::vec3(-0.3f), kPunchSeconds, 2, 1))
                  .AppendCallback([this] { ShowNextIcon(); })
                  .AppendInterval(kIntervalSeconds)
                  .SetLoops(-1)
                  .SetTarget(*this);
}

void CrossProm::ShowNextIcon() {
  // An empty list has nothing to cycle (and nothing to take a remainder of).
  if (IconsSp.empty() || !icon) return;
  // Brings the index back in range if the list has become shorter since the last step.
  if (i < 0 || i >= static_cast<int>(IconsSp.size())) i = 0;
  icon->sprite = IconsSp[static_cast<size_t>(i)];
  // With three icons the index runs 0, 1, 2, 0.
  i = (i + 1) % static_cast<int>(IconsSp.size());
}

void CrossProm::promoClick() {
  monetization::AnalyticsManager::ReportCustomEvent(monetization::AnalyticsType::Extras,
                                                    {"CrossPromo", Name + "_Click"});
  outward::OpenWebAddress(URL, "cross promotion " + Name, "ui");
}

}  // namespace game
