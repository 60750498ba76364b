// LevelId_Text: shows the visible level number on a text label each time it is enabled, behind a
// label prefix, with a leading zero for a single digit ("Level 03"). Relies on game_data.h and the
// engine's Text.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_text.h"

namespace game {

class LevelId_Text final : public engine::Component {
 public:
  int offset = 0;  // added to the number: 0 shows the level being played, 1 the next
  std::string PreString;
  engine::Ref<engine::Text> txt;

  void OnEnable() override;
};

}  // namespace game
