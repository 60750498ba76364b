// The reaction panel's countdown and buttons.
#include "game/ending/ending_anim_panel.h"

#include "game/core/game_manager.h"
#include "game/ending/customer_ending.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui_graphic.h"
#include "platform/engine/ui_text.h"

namespace game {

// Runs on every showing, so each one starts its own countdown. The routine belongs to this
// component, which is what lets hiding the panel cancel the callback that captures this.
void EndingAnimPanel::OnEnable() {
  StartRoutine(GameManager::Timer(timer_, maxVal_, timerImg, timerText, [this] { OnTimerComplete(); }));
}

void EndingAnimPanel::OnTimerComplete() {
  // With no live ending the timeout plays nothing, but the panel still hides.
  if (CustomerEndingRef* ending = CustomerEndingRef::Current()) ending->OnTimerCompleted();
  Owner().SetActive(false);
}

// The ending is looked up at the press, not stored. Its reaction routine runs on the ending
// itself, so hiding the panel afterwards doesn't cut it short.
void EndingAnimPanel::Choose(void (CustomerEndingRef::*reaction)()) {
  if (CustomerEndingRef* ending = CustomerEndingRef::Current()) (ending->*reaction)();
  Owner().SetActive(false);
}

void EndingAnimPanel::Dance() { Choose(&CustomerEndingRef::Dance); }
void EndingAnimPanel::Yell() { Choose(&CustomerEndingRef::Yell); }
void EndingAnimPanel::Throw() { Choose(&CustomerEndingRef::Throw); }
void EndingAnimPanel::Eat() { Choose(&CustomerEndingRef::Eat); }
void EndingAnimPanel::CakeOnFace() { Choose(&CustomerEndingRef::CakeOnFace); }
void EndingAnimPanel::GiftBox() { Choose(&CustomerEndingRef::GiftBox); }

}  // namespace game
