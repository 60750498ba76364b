// Every package module's registration, in one place so that content can name any package type.
#include "monetization/register.h"

#include "monetization/connectivity/register_connectivity.h"
#include "monetization/consent/admob_consent_controller.h"
#include "monetization/debug/register_debug.h"
#include "monetization/hub/register_hub.h"
#include "monetization/networks/register_networks.h"
#include "monetization/pacing/register_pacing.h"
#include "monetization/rating/register_rating.h"
#include "monetization/splash/register_splash.h"
#include "platform/engine/registry.h"

namespace monetization {

// Hands the caller's registry by reference to eight module functions in a fixed order, hub first
// and consent last. Nothing is returned or checked between the calls, and the registry is all they
// are given. A new module needs its own call here, or this entry point leaves its types out.
void RegisterMonetizationComponents(engine::ComponentRegistry& registry) {
  RegisterHubComponents(registry);
  RegisterNetworkComponents(registry);
  RegisterPacingComponents(registry);
  RegisterConnectivityComponents(registry);
  RegisterSplashComponents(registry);
  RegisterRatingComponents(registry);
  RegisterDebugComponents(registry);
  RegisterConsentComponents(registry);
}

}  // namespace monetization
