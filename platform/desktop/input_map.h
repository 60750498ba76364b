// The desktop's input mapping: window events, already free of SDL, become what a phone would give
// the engine. The left mouse button is the finger (a drag anywhere is a touch moving over the
// screen; no hover moves while it is up), Escape is the back key; losing focus is the notification
// shade (the focus notice only) and minimising the home button (pause: frames stop). While the game
// is paused (minimised, or a full-screen ad up) nothing but the overlay takes a press. A press lands on the first of: an overlay item
// (overlay.h), a debug GUI button or toggle of the last pass (queued back as a click), the game.
// Everything the game receives is also given to the recorder, when there is one.
// Positions are pixels of the engine's screen from the TOP-left, as windows report them.
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/input.h"  // PointerEvent

namespace engine {
class DebugGui;
class Engine;
}  // namespace engine

namespace desktop {

class Overlay;
class ScriptRecorder;

struct WindowEvent {
  enum class Kind { MouseDown, MouseMove, MouseUp, BackKey, FocusLost, FocusGained, Minimized, Restored };
  Kind kind = Kind::MouseDown;
  glm::vec2 position{0};  // mouse events
};

class InputMapper {
 public:
  // overlay and recorder may be null. All must outlive the mapper.
  InputMapper(engine::Engine& engine, engine::DebugGui& gui, Overlay* overlay, ScriptRecorder* recorder);

  void Handle(const WindowEvent& event);
  // Whether the game holds a finger down now.
  bool FingerDown() const;
  bool Minimized() const { return minimized_; }

 private:
  enum class Target { None, Overlay, Gui, Game };
  void Pointer(engine::PointerEvent::Kind kind, glm::vec2 top_left);

  engine::Engine& engine_;
  engine::DebugGui& gui_;
  Overlay* overlay_;
  ScriptRecorder* recorder_;
  Target target_ = Target::None;  // what the held button's press went to
  glm::vec2 last_{0};
  bool minimized_ = false;
};

}  // namespace desktop
