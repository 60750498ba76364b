// Every game module's registration, in one place so that content can name any game type.
#include "game/register.h"

#include "game/core/register_core.h"
#include "platform/engine/registry.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry) { RegisterCoreComponents(registry); }

}  // namespace game
