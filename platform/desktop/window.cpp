// Window and context creation.
#include "platform/desktop/window.h"

namespace desktop {

// Opens an SDL window with its GL context, releases them again and reports sizes in window units
// and pixels. In Open the Window object is made as soon as SDL has started, so a later failure
// returns through its destructor, which undoes just the steps that succeeded.
std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
    // SDL's error text is read before the half-built Window is destroyed and makes further SDL
    // calls.
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("no display");
  std::unique_ptr<Window> w(new Window());
  // SDL reads these attributes when the window and context are created, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) return fail("cannot open a window");
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail("no OpenGL 3.3 core context");
  SDL_GL_MakeCurrent(w->window_, w->context_);
  SDL_GL_SetSwapInterval(1);  // vsync where there is one; the main loop paces itself elsewhere
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::Size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::vec2 Window::PixelsPerUnit() const {
  // At least 1 per axis, so a zero-sized window cannot cause a division by zero; 800 units over
  // 1600 pixels give 2.
  const glm::vec2 size = glm::max(glm::vec2(Size()), glm::vec2(1));
  return glm::vec2(DrawableSize()) / size;
}

int Window::RefreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

}  // namespace desktop
