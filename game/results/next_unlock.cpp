// The next-unlock widget: table lookup, icons, the fill routine and the unlock pop-up.
#include "game/results/next_unlock.h"

#include <algorithm>

#include "game/core/game_data.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace game {

void NextUnlock::OnEnable() {
  StopRoutine(show_);
  show_ = StartRoutine(ShowNextFrame());
}

engine::Routine NextUnlock::ShowNextFrame() {
  // The level flow shows the complete screen before it advances the stored counters; a frame later
  // the visible id counts the level just completed.
  co_await engine::NextFrame{};
  Show();
}

void NextUnlock::Show() {
  tempNext_.reset();
  currentData_ = nullptr;
  const int n = GameData::VisibleLevelId();
  if (n >= 0 && static_cast<size_t>(n) < Next_Unlock.size()) tempNext_ = Next_Unlock[static_cast<size_t>(n)];
  if (!tempNext_) {
    ShowLogoInstead();
    return;
  }
  if (Logo) Logo->SetActive(false);
  if (!Anim(*tempNext_)) return;
  if (PopUp) PopUp->SetActive(false);
}

void NextUnlock::ShowLogoInstead() {
  if (Logo) Logo->SetActive(true);
  Owner().SetActive(false);
}

bool NextUnlock::Anim(NextUnlockAdapter adapter) {
  const auto found = std::find_if(Data.begin(), Data.end(),
                                  [&](const barFillingType& d) { return d.Bar_Type == adapter.Bar_Type; });
  if (found == Data.end()) {
    engine::LogWarning("game", "NextUnlock on " + Owner().Path() + " has no Data for kind " +
                                   std::to_string(static_cast<int>(adapter.Bar_Type)));
    ShowLogoInstead();
    return false;
  }
  currentData_ = &*found;
  for (const engine::Ref<engine::Image>* icon : {&BG_Icon, &Main_Icon, &Pop_Icon})
    if (*icon) (*icon)->sprite = currentData_->Icon;
  if (engine::GameObject* obj = currentData_->Obj.Get()) {
    obj->SetActive(true);
    if (PopObj) obj->Xform().SetParent(&PopObj->Xform(), /*keep_world=*/true);
  }
  StopRoutine(fill_);
  fill_ = StartRoutine(Fill(adapter.MinMax.x, adapter.MinMax.y));
  return true;
}

engine::Routine NextUnlock::Fill(float from, float to) {
  float t = 0;
  while (t < 1) {
    t += GetEngine().GetTime().DeltaTime() / kFillSeconds;
    const float fill = from + (to - from) * std::clamp(Behavior.Evaluate(t), 0.0f, 1.0f);
    float shown = fill;
    if (Main_Icon) {
      Main_Icon->SetFillAmount(fill);
      shown = Main_Icon->FillAmount();
    }
    if (Percent) Percent->text = std::to_string(static_cast<int>(shown * 100)) + "%";
    co_await engine::NextFrame{};
  }
  // Only a level that completes the bar announces the unlock.
  if (to == 1.0f) {
    if (PopUp) PopUp->SetActive(true);
    co_await engine::Seconds{kPercentHideDelay};
    if (Percent) Percent->Owner().SetActive(false);
  }
}

}  // namespace game
