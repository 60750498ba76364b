// The calls the menus and UI helpers make into the track pickups, which depend on them: only the key bar's
// own delayed hide (KeyBar.DisableObj). Each is an optional function; while it is unset the call
// does nothing, so the flying key still counts and hides itself. Main thread only; tests set them.
#pragma once
#include <functional>

namespace engine {
class GameObject;
}

namespace game {

struct UiHooks {
  // The key bar hides its own object after `seconds` (its hide routine).
  std::function<void(engine::GameObject& key_bar, float seconds)> key_bar_hide_after;
};

UiHooks& GetUiHooks();
// Back to all unset (tests).
void ResetUiHooks();

}  // namespace game
