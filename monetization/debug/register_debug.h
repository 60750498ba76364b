// Content registration of the debug tools (MonetizationDebugger, TestAds with its button handlers,
// CustomMenuDatabase with the CustomMenusInput record).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace monetization {

void RegisterDebugComponents(engine::ComponentRegistry& registry);

}  // namespace monetization
