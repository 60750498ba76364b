// Routing window events to the overlay, the debug GUI and the engine.
#include "platform/desktop/input_map.h"

#include <algorithm>

#include "platform/desktop/overlay.h"
#include "platform/desktop/recorder.h"
#include "platform/engine/debug_gui.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"

namespace desktop {
namespace {

// The debug GUI widget a press lands on, from the last finished pass: only buttons and toggles take
// clicks, the last drawn first (it is on top).
const engine::GuiWidget* GuiWidgetAt(const engine::DebugGui& gui, glm::vec2 point) {
  const auto& widgets = gui.Widgets();
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    const bool clickable = it->kind == engine::GuiWidgetKind::Button || it->kind == engine::GuiWidgetKind::Toggle;
    if (clickable && it->rect.Contains(point)) return &*it;
  }
  return nullptr;
}

}  // namespace

InputMapper::InputMapper(engine::Engine& engine, engine::DebugGui& gui, Overlay* overlay, ScriptRecorder* recorder)
    : engine_(engine), gui_(gui), overlay_(overlay), recorder_(recorder) {}

bool InputMapper::FingerDown() const { return target_ == Target::Game && !engine_.Paused(); }

void InputMapper::Pointer(engine::PointerEvent::Kind kind, glm::vec2 top_left) {
  const engine::Screen& screen = engine_.GetScreen();
  const float w = static_cast<float>(std::max(screen.width, 1)), h = static_cast<float>(std::max(screen.height, 1));
  const glm::vec2 p = glm::clamp(top_left, glm::vec2(0), glm::vec2(w, h));
  engine::PointerEvent e;
  e.kind = kind;
  e.position = {p.x, h - p.y};
  engine_.GetInput().QueuePointer(e);
  if (!recorder_) return;
  const ScriptRecorder::Pointer recorded = kind == engine::PointerEvent::Kind::Down ? ScriptRecorder::Pointer::Down
                                           : kind == engine::PointerEvent::Kind::Up ? ScriptRecorder::Pointer::Up
                                                                                    : ScriptRecorder::Pointer::Move;
  recorder_->AddPointer(engine_.GetTime().unscaled_time, recorded, p.x / w, p.y / h);
}

void InputMapper::Handle(const WindowEvent& event) {
  using Kind = WindowEvent::Kind;
  const engine::Screen& screen = engine_.GetScreen();
  switch (event.kind) {
    case Kind::MouseDown: {
      if (target_ != Target::None) return;  // a second button while one is held
      last_ = event.position;
      if (overlay_ && overlay_->Press(event.position.x, event.position.y, static_cast<float>(screen.width),
                                      static_cast<float>(screen.height))) {
        target_ = Target::Overlay;
      } else if (engine_.Paused()) {
        // Nothing of the game's screen can be touched while it is covered (an ad without a panel).
        target_ = Target::None;
      } else if (const engine::GuiWidget* widget = GuiWidgetAt(gui_, event.position)) {
        target_ = Target::Gui;
        gui_.QueueClickAt(event.position);
        if (recorder_) recorder_->AddGuiClick(engine_.GetTime().unscaled_time, widget->text);
      } else {
        target_ = Target::Game;
        Pointer(engine::PointerEvent::Kind::Down, event.position);
      }
      return;
    }
    case Kind::MouseMove:
      if (target_ == Target::Game && engine_.Paused()) target_ = Target::None;  // the engine lifted it
      if (target_ != Target::Game || event.position == last_) return;
      last_ = event.position;
      Pointer(engine::PointerEvent::Kind::Move, event.position);
      return;
    case Kind::MouseUp:
      if (target_ == Target::Game && !engine_.Paused()) Pointer(engine::PointerEvent::Kind::Up, event.position);
      target_ = Target::None;
      return;
    case Kind::BackKey:
      if (engine_.Paused()) return;  // the covering screen's, not the game's
      // A phone's back key is a press, not a held key: down and up in the same frame, as a script step.
      engine_.GetInput().QueueKey(engine::Key::Escape, true);
      engine_.GetInput().QueueKey(engine::Key::Escape, false);
      if (recorder_) recorder_->AddBackKey(engine_.GetTime().unscaled_time);
      return;
    case Kind::FocusLost:
      // A finger cannot stay down in a window that lost the mouse.
      if (target_ == Target::Game && !engine_.Paused()) Pointer(engine::PointerEvent::Kind::Up, last_);
      target_ = Target::None;
      if (!minimized_) engine_.SetFocus(false);  // the notification shade: the game runs on
      return;
    case Kind::FocusGained:
      if (!minimized_) engine_.SetFocus(true);  // a minimised window's focus comes back with the restore
      return;
    case Kind::Minimized:
      // The home button: focus false, then pause true; frames stop.
      minimized_ = true;
      target_ = Target::None;
      engine_.SetFocus(false);
      engine_.SetPaused(true);
      return;
    case Kind::Restored:
      if (!minimized_) return;
      minimized_ = false;
      engine_.SetPaused(false);
      engine_.SetFocus(true);
      return;
  }
}

}  // namespace desktop
