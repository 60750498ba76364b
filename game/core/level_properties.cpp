// Spawning a level and loading its track.
#include "game/core/level_properties.h"

#include "game/core/game_data.h"
#include "game/runner/donut_reference.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace game {

// Turns a catalogue entry into a placed track. Spawn removes the old track, activates the level,
// eases its difficulty by the stored fail count and starts LoadLevel, which waits frame by frame
// for the template and then places it under the level.
StoredInt FailCountKey(int level_index) { return StoredInt("FailCount" + std::to_string(level_index), 1); }

void LevelProperties::OnEnable() {
  if (rolled_look_applied_) return;
  rolled_look_applied_ = true;
  if (!isRolled) return;
  if (DonutReference* line = CurrentLine()) line->SetDoughToRoll();
}

void LevelProperties::Spawn() {
  if (obj) GetEngine().Destroy(*obj);
  obj = nullptr;
  Owner().SetActive(true);
  const int fail_count = FailCountKey(GameData::LevelNo()).Get();
  // Integer division in place: 7 with a count of 3 becomes 2, and another Spawn would divide
  // again. A stored count of zero or less leaves the difficulty alone.
  if (fail_count > 0) difficulty /= fail_count;
  StartRoutine(LoadLevel());
}

engine::Routine LevelProperties::LoadLevel() {
  // "levels/L1.json" becomes "levels/L1"; without a dot, find returns npos and the whole path
  // stays.
  Path = Path.substr(0, Path.find('.'));
  const std::string path = Path;
  auto load = GetEngine().LoadTemplateAsync(path);
  while (!load->done) co_await engine::NextFrame{};
  // Without its track the runner would run on for ever: the run cannot go on.
  if (!load->ok) {
    GetEngine().ReportContentFault("level " + Owner().Name() + ": cannot load " + path + ": " + load->error);
    co_return;
  }
  obj = GetEngine().Instantiate(path, &Xform());
  if (!obj) GetEngine().ReportContentFault("level " + Owner().Name() + ": track " + path + " cannot be placed (the error above)");
}

GizmoOutline LevelProperties::StartOutline() const {
  GizmoOutline out;
  out.kind = GizmoOutline::Kind::Sphere;
  out.radius = 0.2f;
  out.color = {0.5f, 0.5f, 0.5f, 1.0f};
  if (StartingPosition) out.center = StartingPosition->Xform().Position();
  return out;
}

}  // namespace game
