// The chest room's rounds, keys and payouts.
#include "game/rewards/chest_box_controller.h"

#include "game/core/game_manager.h"
#include "game/core/shown.h"
#include "game/core/stored_value.h"
#include "game/rewards/reward_cash.h"
#include "monetization/analytics/analytics_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/tween.h"

namespace game {
namespace {

const StoredInt kOpenedChest{"openedChest", 0};
// Cash of the chests opened in the current round and not yet paid: kept in the store, so a round
// cut short by a quit is paid at the next visit instead of lost with the room.
const StoredInt kUnpaidRoundCash{"ChestRoundCash", 0};

}  // namespace

// ---- GifSound ----------------------------------------------------------------------------------

void GifSound::GifSoundPlay() {
  if (Owner().ActiveInHierarchy()) StartRoutine(PlayLater());
}

engine::Routine GifSound::PlayLater() {
  co_await engine::Seconds{0.7f};
  // Tested after the wait, because the sound may have gone during it.
  if (GifOpen) GifOpen->Play();
}

// ---- ChestBoxController ------------------------------------------------------------------------

int ChestBoxController::openedChest() { return kOpenedChest.Get(); }
void ChestBoxController::SetopenedChest(int v) { kOpenedChest.Set(v); }

// The keys are the level flow's; without one there are none to spend.
int ChestBoxController::Keys() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->Keys() : 0;
}
void ChestBoxController::SetKeys(int v) {
  if (GameManager* gm = GameManager::Instance()) gm->SetKeys(v);
  else engine::LogWarning("game", "chest room: no level flow to hold the keys");
}

void ChestBoxController::FillBoxesAnim() {
  // Chests without a closed image are skipped, so an index in this list need not match one in
  // m_Chests.
  BoxesAnim.clear();
  for (const Chests& c : m_Chests)
    if (c.close) BoxesAnim.emplace_back(&c.close->Owner());
}

void ChestBoxController::OnEnable() {
  if (m_Chests.size() != static_cast<size_t>(kChests))
    engine::LogError("game", "ChestBoxController on " + Owner().Path() + " needs nine chests");
  // The room shown must agree with the stored count. A finished visit (all nine counted) starts
  // over; so does a count that the open chests do not match: one that went back to 0 after a paid
  // round with chests still open in this scene, or one stored by a round cut short by a quit, whose
  // new room has every chest closed (it could run out of chests before its count reached nine).
  // What that round opened and did not pay is paid now.
  int open = 0;
  for (const Chests& c : m_Chests)
    if (c.button && !c.button->interactable) ++open;
  if (openedChest() >= kChests || openedChest() != open) {
    PayRewardCash(kUnpaidRoundCash.Get());
    kUnpaidRoundCash.Set(0);
    SetopenedChest(0);
    ResetChests();
    ResetCash();
  }
  SetKeys(kKeysPerRound);
  ResetKeys();
  FillBoxesAnim();
  CashPrice.clear();
  engine::Random& random = GetEngine().GetRandom();
  for (int i = 0; i < kChests; ++i) CashPrice.push_back(random.Range(minAmount, maxAmount));
  for (size_t i = 0; i < m_Chests.size() && i < CashPrice.size(); ++i)
    if (m_Chests[i].amountText) m_Chests[i].amountText->text = "+" + std::to_string(CashPrice[i]);
  tween::ScaleTo(Xform(), 1.0f, 0.2f);
  boxAnim = StartRoutine(Wave());
}

engine::Routine ChestBoxController::Wave() {
  for (;;) {
    co_await engine::Seconds{1};
    // By index: a chest opened meanwhile leaves the list.
    for (size_t i = 0; i < BoxesAnim.size(); ++i) {
      engine::GameObject* box = BoxesAnim[i].Get();
      if (!box) continue;
      tween::ScaleTo(box->Xform(), 0.9f, 0.4f).SetEase(engine::Ease::InBounce).SetLoops(2);
      co_await engine::Seconds{0.4f};
      // The list may have shrunk during the wait, so slot i is bounds-checked and read again; it
      // may now hold another box.
      if ((box = i < BoxesAnim.size() ? BoxesAnim[i].Get() : nullptr) != nullptr)
        tween::ScaleTo(box->Xform(), 1.0f, 0.4f).SetEase(engine::Ease::InBounce).SetLoops(2);
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine ChestBoxController::HideLater(engine::Ref<engine::Image> image, float seconds) {
  co_await engine::Seconds{seconds};
  if (image) image->Owner().SetActive(false);
}

engine::Routine ChestBoxController::ShowLater(engine::Ref<engine::GameObject> object, float seconds) {
  co_await engine::Seconds{seconds};
  if (object) object->SetActive(true);
}

void ChestBoxController::ChestClick(int i) {
  if (i < 0 || i >= static_cast<int>(m_Chests.size()) || i >= static_cast<int>(CashPrice.size())) {
    engine::LogError("game", "chest room: no chest " + std::to_string(i));
    return;
  }
  if (Keys() <= 0) return;
  Chests& chest = m_Chests[static_cast<size_t>(i)];
  // An open chest stays open: its switched-off button is the record of that.
  if (chest.button && !chest.button->interactable) return;
  if (chest.button) chest.button->interactable = false;
  SetKeys(Keys() - 1);
  if (chest.close) {
    const engine::GameObject* closed = &chest.close->Owner();
    std::erase_if(BoxesAnim, [closed](const engine::Ref<engine::GameObject>& o) { return o.Get() == closed; });
  }
  SetShown(chest.open, true);
  if (chest.close && Owner().ActiveInHierarchy()) StartRoutine(HideLater(chest.close, 0.2f));
  SetopenedChest(SaturatingAdd(openedChest(), 1));
  TotalCash = SaturatingAdd(TotalCash, CashPrice[static_cast<size_t>(i)]);
  kUnpaidRoundCash.Set(SaturatingAdd(kUnpaidRoundCash.Get(), CashPrice[static_cast<size_t>(i)]));
  for (const engine::Ref<engine::GameObject>& key : AllKeys)
    if (key && key->ActiveSelf()) {
      key->SetActive(false);
      break;
    }
  if (_GifSound) _GifSound->GifSoundPlay();
  if (Keys() != 0) return;
  PayRewardCash(kUnpaidRoundCash.Get());
  kUnpaidRoundCash.Set(0);
  if (TotalCashtext) {
    TotalCashtext->Owner().SetActive(true);
    TotalCashtext->text = std::to_string(TotalCash);
  }
  if (coinGen) coinGen->Generate(nullptr, -1);
  if (openedChest() >= kChests) {
    SetShown(closeBtn, true);
    SetopenedChest(0);
  } else if (Owner().ActiveInHierarchy()) {
    show_claim_ = StartRoutine(ShowLater(ClaimBtn, 1.5f));
    show_no_thanks_ = StartRoutine(ShowLater(NoThanksBtn, 4.5f));
  }
}

void ChestBoxController::Claim_RewardSuccess() {
  // A video granted before the buttons of the round just ended appear: they must not appear now.
  StopRoutine(show_claim_);
  StopRoutine(show_no_thanks_);
  SetKeys(kKeysPerRound);
  ResetKeys();
  // Each round pays the whole of TotalCash, so without this a first round's 200 would be paid
  // again with the next.
  ResetCash();
  SetShown(ClaimBtn, false);
  SetShown(NoThanksBtn, false);
}

void ChestBoxController::CloseClick() {
  // Leaves the room slightly small, which gives the tween to full size in OnEnable something to
  // grow from.
  Xform().SetLocalScale(glm::vec3(0.95f));
  SetShown(NoThanksBtn, false);
  Owner().SetActive(false);
  monetization::AnalyticsManager::ReportCustomEvent(monetization::AnalyticsType::GameData, {"MenuChestBox", "Close_Btn"});
}

void ChestBoxController::OnDisable() {
  // Leaving with no keys left drops the progress, while leaving with unspent keys keeps the count
  // for the next visit. The manager is tested first because Keys also reads 0 without one, and the
  // count would then be wiped for no reason.
  if (GameManager::Instance() && Keys() == 0) SetopenedChest(0);
}

void ChestBoxController::GiveKeys(int keys) {
  SetKeys(keys);
  ResetKeys();
}

void ChestBoxController::ResetKeys() {
  for (const engine::Ref<engine::GameObject>& key : AllKeys) SetShown(key, true);
}

void ChestBoxController::ResetBoxAnimation() {
  // The old wave has to end first, or two of them would scale the same boxes.
  StopRoutine(boxAnim);
  FillBoxesAnim();
  if (Owner().ActiveInHierarchy()) boxAnim = StartRoutine(Wave());
}

void ChestBoxController::ResetChests() {
  for (const Chests& c : m_Chests) {
    SetShown(c.open, false);
    SetShown(c.close, true);
    if (c.button) c.button->interactable = true;
  }
}

void ChestBoxController::ResetCash() {
  TotalCash = 0;
  SetShown(TotalCashtext, false);
}

}  // namespace game
