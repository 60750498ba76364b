// The counter's show and count steps.
#include "game/economy/ui_update.h"

#include <algorithm>
#include <cmath>

#include "game/core/game_data.h"
#include "platform/engine/engine.h"

namespace game {

void UIUpdate::Show(int32_t value) {
  if (Text) Text->text = GameData::Sortrn(static_cast<float>(value));
}

void UIUpdate::OnEnable() {
  const int32_t coins = GameData::Coins();
  Show(coins);
  lastVisible = coins;
  d = Delay;
  counting_ = false;
}

void UIUpdate::Update() {
  const int32_t n = newValue;
  const int32_t o = oldvalue;
  if (n == o) {
    // Another counter finished this count first (they share oldvalue): end here on the same value
    // rather than stay on a step short of it.
    if (counting_) Finish(n);
    return;
  }
  counting_ = true;
  const float dt = GetEngine().GetTime().delta_time;
  if (d > 0) {
    d -= dt;
    return;
  }
  if (t > 1) return;
  t += dt;
  // In double: the difference of two balances may not fit an int, and floats lose whole units.
  const double c = std::trunc(static_cast<double>(o) + (static_cast<double>(n) - o) * std::clamp(t * Speed, 0.0f, 1.0f));
  a = static_cast<int32_t>(c);
  if (c - lastVisible > threshold) {
    Show(a);
    lastVisible = a;
  }
  if (t >= 1) {
    oldvalue = n;
    Finish(n);
  }
}

void UIUpdate::Finish(int32_t n) {
  t = 0;
  Show(n);
  d = Delay;
  lastVisible = n;
  counting_ = false;
}

}  // namespace game
