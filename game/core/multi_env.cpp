// The sky ramp and fog colour.
#include "game/core/multi_env.h"

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/texture.h"

namespace game {

// Turns a numbered gradient into the sky material's ramp texture and the scene's fog colour.
void MultiEnv::Set(int index) {
  if (skys.empty()) {
    engine::LogWarning("game", "MultiEnv on " + Owner().Path() + " has no skies");
    return;
  }
  // With three skies last is 2, so index 1 picks sky 1 while 5 and -1 both pick sky 2.
  const int last = static_cast<int>(skys.size()) - 1;
  const engine::Gradient& sky = skys[static_cast<size_t>(index >= 0 && index <= last ? index : last)];
  auto ramp = std::make_shared<engine::Texture>(engine::RampTexture(sky, 128, 2));
  ramp->name = "SkyRamp";
  // Without a material the ramp is dropped, yet the fog still changes.
  if (engine::Material* mat = SkyMat.Get(GetEngine().Materials())) mat->SetTexture("_RampTex", std::move(ramp));
  GetEngine().Materials().Settings().fog_color = sky.Evaluate(0.5f);
}

}  // namespace game
