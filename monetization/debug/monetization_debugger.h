// MonetizationDebugger: an invisible debug-GUI button over the bottom-right corner of the screen;
// the fifth press turns the package's verbose logs on for good (AdConstants::EnableLogs) and lets
// the engine log info lines to the console. It removes its own object 10 s after it starts, so the
// switch exists only during a first launch's policy panel. Main thread.
#pragma once
#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/debug_gui.h"

namespace monetization {

class MonetizationDebugger final : public engine::Component {
 public:
  static constexpr int kPressesToEnable = 5;
  static constexpr float kLifetimeSeconds = 10;

  int logsCount = 0;
  int adsCount = 0;
  int inAppsCount = 0;
  float width = 0.2f;   // of the screen width
  float height = 0.25f; // of the screen height
  engine::GuiRect topMid;
  engine::GuiRect bottomLeft;
  engine::GuiRect bottomRight;
  glm::vec4 transparent{1, 1, 1, 0};

  void Awake() override;
  void Start() override;
  void OnGui(engine::DebugGui& gui) override;
};

}  // namespace monetization
