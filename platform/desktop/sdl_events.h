// SDL events to the desktop's window events and back. Real input and the test feed both go through
// FromSdl, so a fed event is handled exactly as a real one. Mouse positions come from SDL in window
// units and are scaled to drawable pixels (they differ on high-density displays).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>

#include "platform/desktop/input_map.h"

namespace desktop {

// pixels_per_unit: drawable size over window size. Nullopt for events the game does not hear
// (other buttons, other keys, key repeats, other window changes).
std::optional<WindowEvent> FromSdl(const SDL_Event& event, glm::vec2 pixels_per_unit);
// An SDL event for a window event, positions in window units; FromSdl gives the event back.
SDL_Event ToSdl(const WindowEvent& event, uint32_t window_id);

}  // namespace desktop
