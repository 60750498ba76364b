// Small steps shared by the level result screens: paying cash into the stored balance without
// overflowing it, switching a screen's buttons, telling whether a showing has been paid, the
// completed level's ending style, the click sound and the reload of the running scene. Relies on
// GameData (stored cash), GameManager (the catalogue) and SoundManager when there is one.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/ui_button.h"
#include "platform/engine/ui_text.h"

namespace engine {
class Engine;
}

namespace game::results {

// base x factor, saturated to the 32-bit cash range (a negative product counts as 0).
int32_t Multiplied(int32_t base, int32_t factor);
// GameData::Coins += amount, saturated (the setter still clamps at 0).
void PayCash(int32_t amount);

// A button's label saying what it pays: caption, a space, "+" and the amount ("+" and the amount
// alone for an empty caption). Nothing when the label is not set.
void LabelWithPay(const engine::Ref<engine::Text>& label, const std::string& caption, int32_t amount);

// Sets interactable on each button that is set.
void SetInteractable(std::initializer_list<const engine::Ref<engine::Button>*> buttons, bool on);
// The showing has not been paid yet: no button is set, or at least one set button still works.
// A payout switches its buttons off, so a second payout (a late reward after the plain claim) is
// recognised by this.
bool Unpaid(std::initializer_list<const engine::Ref<engine::Button>*> buttons);

// The completed level (the catalogue entry before the stored index) ends at the customers.
bool CompletedLevelHasCustomerEnding();

// "LVL_" followed by the number in decimal.
std::string LevelTag(int number);

// SoundType::ButtonClick at volume 1, when a sound manager runs.
void PlayButtonClick();

// Loads the running scene again (at the end of this frame).
void ReloadCurrentScene(engine::Engine& engine);

}  // namespace game::results
