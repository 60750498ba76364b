// Registration of the reward components (daily calendar and timers, random gift, gift box, chest
// room, welcome-back panels), their records and editor fields for content files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterRewardComponents(engine::ComponentRegistry& registry);

}  // namespace game
