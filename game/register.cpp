// Every game module's registration, in one place so that content can name any game type.
#include "game/register.h"

#include "game/core/register_core.h"
#include "game/donuts/register_donuts.h"
#include "game/economy/register_economy.h"
#include "game/gameplay.h"
#include "game/hands/register_hands.h"
#include "game/ending/register_ending.h"
#include "game/performance/register_performance.h"
#include "game/presentation/register_presentation.h"
#include "game/results/register_results.h"
#include "game/rewards/register_rewards.h"
#include "game/runner/register_runner.h"
#include "game/track/register_track.h"
#include "game/shop/register_shop.h"
#include "game/ui/register_ui.h"
#include "game/upgrades/register_upgrades.h"
#include "monetization/register.h"
#include "platform/engine/registry.h"
#include "platform/register.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  RegisterCoreComponents(registry);
  RegisterRunnerComponents(registry);
  RegisterDonutComponents(registry);
  RegisterTrackComponents(registry);
  RegisterPresentationComponents(registry);
  RegisterEconomyComponents(registry);
  RegisterPerformanceComponents(registry);
  RegisterEndingComponents(registry);
  // Qualified: the engine has a function of the same name that the argument type would also find.
  game::RegisterUiComponents(registry);
  RegisterResultComponents(registry);
  RegisterUpgradeComponents(registry);
  RegisterShopComponents(registry);
  RegisterHandComponents(registry);
  RegisterRewardComponents(registry);
  // The package's one way into the game.
  ConnectGameplay();
}

void RegisterAllComponents(engine::ComponentRegistry& registry) {
  platform::RegisterPlatformComponents(registry);
  monetization::RegisterMonetizationComponents(registry);
  RegisterGameComponents(registry);
}

}  // namespace game
