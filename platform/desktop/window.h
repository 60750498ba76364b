// The SDL window with its OpenGL 3.3 core context. Sizes: the window's in window units (what mouse
// events use) and its drawable in pixels (what GL draws and the engine's screen is); the two differ
// on high-density displays. Limits: one window per process; SDL's video subsystem is started here
// and stopped with the window.
#pragma once
#include <SDL.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace desktop {

class Window {
 public:
  // Null with SDL's message when there is no display or no GL 3.3 core context.
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* Handle() const { return window_; }
  SDL_GLContext Context() const { return context_; }
  uint32_t Id() const { return SDL_GetWindowID(window_); }
  glm::ivec2 Size() const;
  glm::ivec2 DrawableSize() const;
  // Drawable pixels per window unit, for mouse positions.
  glm::vec2 PixelsPerUnit() const;
  // The display's refresh rate in Hz, or 0 when SDL cannot tell.
  int RefreshRate() const;
  void Swap() { SDL_GL_SwapWindow(window_); }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace desktop
