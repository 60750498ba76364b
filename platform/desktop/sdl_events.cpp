// SDL event translation.
#include "platform/desktop/sdl_events.h"

#include <cmath>

namespace desktop {

// Translates between SDL events and the desktop's window events, one event at a time and with no
// stored state. FromSdl filters as it translates: it returns nullopt for whatever it does not map,
// key releases included, and multiplies mouse positions by pixels_per_unit, so (10, 20) at a scale
// of 2 becomes (20, 40). ToSdl runs the other way without any scaling, so its result is meant to
// pass through FromSdl, which applies the scale once.
std::optional<WindowEvent> FromSdl(const SDL_Event& e, glm::vec2 pixels_per_unit) {
  using Kind = WindowEvent::Kind;
  WindowEvent out;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      out.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp;
      out.position = glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * pixels_per_unit;
      return out;
    case SDL_MOUSEMOTION:
      out.kind = Kind::MouseMove;
      out.position = glm::vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) * pixels_per_unit;
      return out;
    case SDL_KEYDOWN:
      if (e.key.repeat != 0) return std::nullopt;
      // Escape and the platform's back key give the same BackKey, so the receiver cannot tell them
      // apart.
      if (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK) return std::nullopt;
      out.kind = Kind::BackKey;
      return out;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = Kind::FocusLost; return out;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = Kind::FocusGained; return out;
        case SDL_WINDOWEVENT_MINIMIZED: out.kind = Kind::Minimized; return out;
        case SDL_WINDOWEVENT_RESTORED: out.kind = Kind::Restored; return out;
        default: return std::nullopt;
      }
    default:
      return std::nullopt;
  }
}

SDL_Event ToSdl(const WindowEvent& event, uint32_t window_id) {
  using Kind = WindowEvent::Kind;
  // Zeroed so that fields left unset below have known values; a key event needs repeat to be 0 or
  // FromSdl drops it.
  SDL_Event e{};
  // SDL mouse positions are whole numbers, so a fraction is lost here: 10.6 is sent as 11.
  const auto x = static_cast<Sint32>(std::lround(event.position.x));
  const auto y = static_cast<Sint32>(std::lround(event.position.y));
  auto window = [&](SDL_WindowEventID id) {
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window_id;
    e.window.event = static_cast<Uint8>(id);
  };
  switch (event.kind) {
    case Kind::MouseDown:
    case Kind::MouseUp:
      e.type = event.kind == Kind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.windowID = window_id;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = event.kind == Kind::MouseDown ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
      break;
    case Kind::MouseMove:
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = window_id;
      e.motion.x = x;
      e.motion.y = y;
      break;
    case Kind::BackKey:
      e.type = SDL_KEYDOWN;
      e.key.windowID = window_id;
      e.key.state = SDL_PRESSED;
      e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
      // BackKey stands for two keys in FromSdl; Escape is the one sent back.
      e.key.keysym.sym = SDLK_ESCAPE;
      break;
    case Kind::FocusLost: window(SDL_WINDOWEVENT_FOCUS_LOST); break;
    case Kind::FocusGained: window(SDL_WINDOWEVENT_FOCUS_GAINED); break;
    case Kind::Minimized: window(SDL_WINDOWEVENT_MINIMIZED); break;
    case Kind::Restored: window(SDL_WINDOWEVENT_RESTORED); break;
  }
  return e;
}

}  // namespace desktop
