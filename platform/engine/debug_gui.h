// The immediate-mode debug GUI that Engine::RunGui passes to every component's OnGui. A pass is
// bracketed by BeginPass and EndPass; it records the widgets drawn (the desktop draws them after
// the frame, tests read them) and answers clicks queued before the pass, from the desktop's mouse
// or a script. Rectangles are screen pixels with (0, 0) at the TOP-left, as in immediate GUIs.
// Limits: no layout, no text measuring, no keyboard; a click goes to the first widget that matches.
#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(glm::vec2 point) const {
    return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
  }
};

enum class GuiWidgetKind { Label, Box, Button, Toggle };

struct GuiWidget {
  GuiWidgetKind kind = GuiWidgetKind::Label;
  GuiRect rect;
  std::string text;
  glm::vec4 color{1};
  bool clicked = false;  // buttons and toggles: a queued click landed on it this pass
  bool value = false;    // toggles: the state returned
};

class DebugGui {
 public:
  // Widgets; each is recorded with the current colour.
  bool Button(const GuiRect& rect, std::string_view label);
  void Label(const GuiRect& rect, std::string_view text);
  void Box(const GuiRect& rect, std::string_view text = {});
  // Returns the new state: flipped when clicked this pass.
  bool Toggle(const GuiRect& rect, bool value, std::string_view label);
  void SetColor(const glm::vec4& color) { color_ = color; }
  const glm::vec4& Color() const { return color_; }

  // Clicks for the next pass: at a point (top-left pixels), or on the widget with this label.
  // A click no widget of that pass takes is dropped (and logged), so it cannot fire much later.
  void QueueClickAt(glm::vec2 point);
  void QueueClickLabel(std::string label);

  // A pass: clears the record and resets the colour to opaque white, then takes the queued clicks.
  void BeginPass();
  void EndPass();
  // BeginPass, engine.RunGui(*this), EndPass.
  void RunPass(Engine& engine);

  // The widgets of the current (or last finished) pass, in drawing order.
  const std::vector<GuiWidget>& Widgets() const { return widgets_; }

 private:
  struct Click {
    bool by_label = false;
    glm::vec2 point{0};
    std::string label;
    bool taken = false;
  };
  bool TakeClick(const GuiRect& rect, std::string_view label);

  glm::vec4 color_{1};
  std::vector<GuiWidget> widgets_;
  std::vector<Click> queued_;  // for the next pass
  std::vector<Click> pass_;    // for this pass
};

}  // namespace engine
