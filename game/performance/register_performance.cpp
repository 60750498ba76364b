// The device-performance types by their content names (the C++ member names).
#include "game/performance/register_performance.h"

#include "game/performance/init.h"
#include "game/performance/optmize_on_low_end.h"
#include "game/performance/performance_handler.h"
#include "platform/engine/registry.h"

namespace game {

// Binds the device-performance types to the names content files use for them. PerformanceHandler
// offers two callable methods and no fields, while init and OptmizeOnLowEnd offer only fields.
// Each name string must keep matching the content that uses it, even if the C++ member is renamed.
void RegisterPerformanceComponents(engine::ComponentRegistry& r) {
  r.Component<PerformanceHandler>("PerformanceHandler")
      .Method("Optimize_OnLowMemory", &PerformanceHandler::Optimize_OnLowMemory)
      .Method("Application_lowMemory", &PerformanceHandler::Application_lowMemory);
  r.Component<init>("init").Field("shaderVar", &init::shaderVar);
  r.Component<OptmizeOnLowEnd>("OptmizeOnLowEnd")
      .Field("objToDisable", &OptmizeOnLowEnd::objToDisable)
      .Field("materials", &OptmizeOnLowEnd::materials);
}

}  // namespace game
