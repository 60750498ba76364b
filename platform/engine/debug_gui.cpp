// The debug GUI's widget record and click matching.
#include "platform/engine/debug_gui.h"

#include <sstream>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace engine {

// Clicks are tried in the order they were queued, and the first untaken match is used up. One
// click therefore answers one widget: two clicks on the label "Play" need two calls with that
// label in the pass, and the second widget drawn gets the second click.
bool DebugGui::TakeClick(const GuiRect& rect, std::string_view label) {
  for (Click& c : pass_) {
    if (c.taken) continue;
    if (c.by_label ? c.label == label : rect.Contains(c.point)) {
      c.taken = true;
      return true;
    }
  }
  return false;
}

bool DebugGui::Button(const GuiRect& rect, std::string_view label) {
  const bool clicked = TakeClick(rect, label);
  widgets_.push_back({GuiWidgetKind::Button, rect, std::string(label), color_, clicked, false});
  return clicked;
}

// Labels and boxes leave the clicks alone, so a point click that falls on one is still there for a
// button drawn later at the same spot.
void DebugGui::Label(const GuiRect& rect, std::string_view text) {
  widgets_.push_back({GuiWidgetKind::Label, rect, std::string(text), color_, false, false});
}

void DebugGui::Box(const GuiRect& rect, std::string_view text) {
  widgets_.push_back({GuiWidgetKind::Box, rect, std::string(text), color_, false, false});
}

bool DebugGui::Toggle(const GuiRect& rect, bool value, std::string_view label) {
  const bool clicked = TakeClick(rect, label);
  const bool result = clicked ? !value : value;
  widgets_.push_back({GuiWidgetKind::Toggle, rect, std::string(label), color_, clicked, result});
  return result;
}

void DebugGui::QueueClickAt(glm::vec2 point) { queued_.push_back({false, point, {}, false}); }

void DebugGui::QueueClickLabel(std::string label) { queued_.push_back({true, glm::vec2(0), std::move(label), false}); }

void DebugGui::BeginPass() {
  widgets_.clear();
  color_ = glm::vec4(1);
  // Moving the queue out first means a click queued while the pass runs waits for the next one.
  // The clear puts the moved-from vector back into a known, empty state.
  pass_ = std::move(queued_);
  queued_.clear();
}

void DebugGui::EndPass() {
  for (const Click& c : pass_) {
    if (c.taken) continue;
    std::ostringstream where;
    if (c.by_label) where << "click on \"" << c.label << "\": no button or toggle with that label";
    else where << "click at (" << c.point.x << ", " << c.point.y << "): no button or toggle there";
    LogWarning("gui", where.str());
  }
  pass_.clear();
}

void DebugGui::RunPass(Engine& engine) {
  // Leaving before BeginPass also keeps the queued clicks: they are answered by the first pass
  // after the pause instead of being dropped.
  if (engine.Paused()) return;  // no frame, no pass: the last pass's widgets stay drawn, frozen
  BeginPass();
  engine.RunGui(*this);
  EndPass();
}

}  // namespace engine
