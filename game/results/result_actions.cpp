// The shared steps of the result screens.
#include "game/results/result_actions.h"

#include <algorithm>
#include <limits>

#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/presentation/sound_manager.h"
#include "platform/engine/engine.h"

namespace game::results {

int32_t Multiplied(int32_t base, int32_t factor) {
  // Widening one operand first makes the multiplication run in 64 bits, where two 32-bit factors
  // cannot overflow: 2,000,000,000 x 3 gives 6,000,000,000, which the clamp then lowers to
  // 2,147,483,647.
  const int64_t product = static_cast<int64_t>(base) * factor;
  return static_cast<int32_t>(std::clamp<int64_t>(product, 0, std::numeric_limits<int32_t>::max()));
}

void PayCash(int32_t amount) {
  // Summed in 64 bits so that a balance near the limit saturates instead of wrapping; a negative
  // amount lowers the balance.
  const int64_t total = static_cast<int64_t>(GameData::Coins()) + amount;
  GameData::SetCoins(static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                              std::numeric_limits<int32_t>::max())));
}

void LabelWithPay(const engine::Ref<engine::Text>& label, const std::string& caption, int32_t amount) {
  if (!label) return;
  const std::string pay = "+" + std::to_string(amount);
  label->text = caption.empty() ? pay : caption + " " + pay;
}

void SetInteractable(std::initializer_list<const engine::Ref<engine::Button>*> buttons, bool on) {
  // The list holds pointers to the references, dereferenced unchecked: an unset reference may be
  // passed, a null pointer may not.
  for (const engine::Ref<engine::Button>* b : buttons)
    if (engine::Button* button = b->Get()) button->interactable = on;
}

bool Unpaid(std::initializer_list<const engine::Ref<engine::Button>*> buttons) {
  bool any_set = false;
  for (const engine::Ref<engine::Button>* b : buttons) {
    if (const engine::Button* button = b->Get()) {
      any_set = true;
      if (button->interactable) return true;
    }
  }
  // Reached when no set button is interactable. With at least one set, that means paid; with none
  // set, nothing here can record a payment, so the answer stays true on every call.
  return !any_set;
}

bool CompletedLevelHasCustomerEnding() {
  GameManager* gm = GameManager::Instance();
  // Without a manager or a previous level the answer is false.
  const LevelProperties* level = gm ? gm->PreviousLevel() : nullptr;
  return level && level->Ending == endingStyle::CustomerEnding;
}

std::string LevelTag(int number) { return "LVL_" + std::to_string(number); }

void PlayButtonClick() {
  if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayOnShot(SoundType::ButtonClick, 1);
}

void ReloadCurrentScene(engine::Engine& engine) { engine.LoadScene(engine.ActiveScene()); }

}  // namespace game::results
