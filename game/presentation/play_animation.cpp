// The numbered state play.
#include "game/presentation/play_animation.h"

#include <string>

#include "platform/engine/game_object.h"

namespace game {

void PlayAnimation::Animate() {
  anim = Owner().GetComponent<engine::Animator>();
  if (anim) anim->Play("B" + std::to_string(animNo));
}

}  // namespace game
