// Every game module's registration, in one place so that content can name any game type.
#include "game/register.h"

#include "game/core/ad_hooks.h"
#include "game/core/register_core.h"
#include "game/donuts/register_donuts.h"
#include "game/economy/register_economy.h"
#include "game/performance/register_performance.h"
#include "game/presentation/register_presentation.h"
#include "game/runner/register_runner.h"
#include "platform/engine/registry.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  RegisterCoreComponents(registry);
  RegisterRunnerComponents(registry);
  RegisterDonutComponents(registry);
  RegisterPresentationComponents(registry);
  RegisterEconomyComponents(registry);
  RegisterPerformanceComponents(registry);
  // The level flow's ad calls and the ad countdown's gameplay seam.
  InstallAdHooks();
}

}  // namespace game
