// The economy types by their content names (the C++ member names).
#include "game/economy/register_economy.h"

#include "game/economy/cash_amount_particles.h"
#include "game/economy/cash_anim.h"
#include "game/economy/cash_rain.h"
#include "game/economy/coins_generator.h"
#include "game/economy/move_coins.h"
#include "game/economy/ui_update.h"
#include "platform/engine/registry.h"

namespace game {

// Ties content names to component types and, through chained calls, field names to member
// pointers. Each string is the key that content uses, so it has to stay in step with the content
// files even when a C++ member is renamed. Runtime state such as timers and flags is left out.
void RegisterEconomyComponents(engine::ComponentRegistry& r) {
  // oldvalue and newValue are static, shared by the counters and set while the game runs, so they
  // have no entry here.
  r.Component<UIUpdate>("UIUpdate")
      .Field("Text", &UIUpdate::Text)
      .Field("Delay", &UIUpdate::Delay)
      .Field("Speed", &UIUpdate::Speed)
      .Field("threshold", &UIUpdate::threshold)
      .Field("SetOnInit", &UIUpdate::SetOnInit);

  // DisableObject is bound by name as a method, so its name is part of the contract with content
  // just as a field's is.
  r.Component<CashAmount>("CashAmount").Method("DisableObject", &CashAmount::DisableObject).Field("txt", &CashAmount::txt);
  r.Component<CashAnim>("CashAnim")
      .Field("PrefebObj", &CashAnim::PrefebObj)
      .Field("totalNumOfCash", &CashAnim::totalNumOfCash)
      .Field("PollingArray", &CashAnim::PollingArray);

  r.Component<MoveCoins>("MoveCoins")
      .Field("speed", &MoveCoins::speed)
      .Field("target", &MoveCoins::target)
      .Field("IsWordPosition", &MoveCoins::IsWordPosition)
      .Field("Delay", &MoveCoins::Delay)
      .Field("behavior", &MoveCoins::behavior)
      .Field("RT", &MoveCoins::RT);
  // PollingArray must come from content with its length set: CoinsGenerator::OnEnable fills the
  // slots it finds and adds none, so an empty list means no coins.
  r.Component<CoinsGenerator>("CoinsGenerator")
      .Field("endingPosition", &CoinsGenerator::endingPosition)
      .Field("ending2", &CoinsGenerator::ending2)
      .Field("coin1", &CoinsGenerator::coin1)
      .Field("InitDelay", &CoinsGenerator::InitDelay)
      .Field("randomDifference", &CoinsGenerator::randomDifference)
      .Field("waitInGenerate", &CoinsGenerator::waitInGenerate)
      .Field("totalNumOfCoins", &CoinsGenerator::totalNumOfCoins)
      .Field("PollingArray", &CoinsGenerator::PollingArray);

  r.Component<CashRain>("CashRain").Field("cash", &CashRain::cash);
  r.Component<CashAmountParticles>("CashAmountParticles")
      .Field("liveDuration", &CashAmountParticles::liveDuration)
      .Field("Movebehariour", &CashAmountParticles::Movebehariour)
      .Field("Sizebehariour", &CashAmountParticles::Sizebehariour)
      .Field("startpos", &CashAmountParticles::startpos)
      .Field("endpos", &CashAmountParticles::endpos)
      .Field("startsize", &CashAmountParticles::startsize)
      .Field("endsize", &CashAmountParticles::endsize);
}

}  // namespace game
