// Registration of the level result screens' types (fixed and needle payouts, fail screen,
// next-unlock widget with its records and kinds) and their editor fields and content-callable
// operations.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterResultComponents(engine::ComponentRegistry& registry);

}  // namespace game
