// Registration of the menus and UI helpers (settings panel, splash, ad buttons, links, motion and
// timing helpers) and their editor fields and content-callable methods. Call it qualified
// (game::RegisterUiComponents): the engine has a function of the same name for its own UI types.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterUiComponents(engine::ComponentRegistry& registry);

}  // namespace game
