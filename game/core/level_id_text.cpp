// The level label.
#include "game/core/level_id_text.h"

#include "game/core/game_data.h"
#include "game/core/stored_value.h"

namespace game {

// Rebuilds the label at each enabling: a visible id of 8 with offset 0 gives 9, shown as "09".
void LevelId_Text::OnEnable() {
  if (!txt) return;
  const int n = SaturatingAdd(SaturatingAdd(GameData::VisibleLevelId(), offset), 1);
  txt->text = PreString + (n > 9 ? "" : "0") + std::to_string(n);
}

}  // namespace game
