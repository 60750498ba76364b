// The reward types' names, fields and content-callable methods.
#include "game/rewards/register_rewards.h"

#include "game/rewards/chest_box_controller.h"
#include "game/rewards/daily_reward.h"
#include "game/rewards/day_controler.h"
#include "game/rewards/gift_open_obj.h"
#include "game/rewards/random_gift.h"
#include "game/rewards/timer_control1.h"
#include "game/rewards/welcome_back.h"
#include "platform/engine/registry.h"

namespace game {

// Tells the component registry which reward types, fields and methods exist and under which text
// names. Each chain opens with a record or a component and then adds members to it, pairing a
// string with a member pointer. The string is the content side and the pointer the C++ side: a
// renamed C++ member needs only its pointer changed, while a changed string no longer matches
// content written with the old one. Members left out, such as paid_ in GiftOpenObj, are not
// offered by this table.
void RegisterRewardComponents(engine::ComponentRegistry& r) {
  // The icon is added through File with the Sprite kind, so content gives it as an image file,
  // while day and amount are plain values.
  r.Struct<Day>("Day").Field("day", &Day::day).File("icon", &Day::icon, engine::FileKind::Sprite).Field("amount", &Day::amount);
  // Collect is the single method offered here, so a content call on a RewardDay has to go through
  // it.
  r.Component<RewardDay>("RewardDay")
      .Field("day_txt", &RewardDay::day_txt)
      .Field("Icon", &RewardDay::Icon)
      .Field("amount_txt", &RewardDay::amount_txt)
      .Field("button", &RewardDay::button)
      .Field("reward", &RewardDay::reward)
      .Field("CollectedImage", &RewardDay::CollectedImage)
      .Field("Lock", &RewardDay::Lock)
      .Method("Collect", &RewardDay::Collect);
  // ClaimRewardNormal and CollectReward are separate entries bound to separate methods; content
  // picks one by its string, so the two are not interchangeable.
  r.Component<DailyReward>("DailyReward")
      .Field("Days", &DailyReward::Days)
      .Field("alldays", &DailyReward::alldays)
      .Field("SetupDelay", &DailyReward::SetupDelay)
      .Method("SetupRewards", &DailyReward::SetupRewards)
      .Method("ClaimRewardNormal", &DailyReward::ClaimRewardNormal)
      .Method("CollectReward", &DailyReward::CollectReward)
      .Method("ResetAllDays", &DailyReward::ResetAllDays);
  // TimeLeft and timeOutput are listed next to the settings, while difference and timeSpan are
  // not. PrefsName is private and has no entry, so content cannot give one timer a storage key of
  // its own. GiftTimeComplete is static, shared by all instances, and has no entry either.
  r.Component<TimerControl1>("TimerControl1")
      .Field("TotalTimeInHours", &TimerControl1::TotalTimeInHours)
      .Field("StartTimer", &TimerControl1::StartTimer)
      .Field("TimerText", &TimerControl1::TimerText)
      .Field("OnTimerFinish", &TimerControl1::OnTimerFinish)
      .Field("TimeLeft", &TimerControl1::TimeLeft)
      .Field("timeOutput", &TimerControl1::timeOutput)
      .Field("interpolater", &TimerControl1::interpolater)
      .Field("timeFormatString", &TimerControl1::timeFormatString)
      .Method("ResetTimer", &TimerControl1::ResetTimer);
  // PrefsName is a field here, unlike in TimerControl1, so content can give each DayControler its
  // own value.
  r.Component<DayControler>("DayControler")
      .Field("TotalTimeInHours", &DayControler::TotalTimeInHours)
      .Field("StartTimer", &DayControler::StartTimer)
      .Field("temp", &DayControler::temp)
      .Field("PrefsName", &DayControler::PrefsName)
      .Field("OnTimerFinish", &DayControler::OnTimerFinish)
      .Field("RemaingTime", &DayControler::RemaingTime)
      .Method("ResetTimer", &DayControler::ResetTimer);
  // Both collect entries pass through TakeGift, so a gift wired to both still pays once.
  // UpdateTimer is public but has no entry; the class calls it itself whenever the countdown
  // changes. Setting Test in content makes the gift ready without a wait.
  r.Component<RandomGift>("RandomGift")
      .Field("coinGenerator", &RandomGift::coinGenerator)
      .Field("box", &RandomGift::box)
      .Field("cap", &RandomGift::cap)
      .Field("Timertxt", &RandomGift::Timertxt)
      .Field("PopupTimerTxt", &RandomGift::PopupTimerTxt)
      .Field("ReadyTxt", &RandomGift::ReadyTxt)
      .Field("button", &RandomGift::button)
      .Field("shine", &RandomGift::shine)
      .Field("Test", &RandomGift::Test)
      .Method("CollectGift", &RandomGift::CollectGift)
      .Method("CollectGift2x", &RandomGift::CollectGift2x)
      .Method("ReadyNow", &RandomGift::ReadyNow);
  // minAmount can be drawn and maxAmount cannot: 100 and 500 with MultipleOf 50 give amounts from
  // 100 to 450. A content call to RandomReward only returns a new draw; the amount shown and
  // handed to GameManager stays the one from Awake.
  r.Component<RandomGiftPopup>("RandomGiftPopup")
      .Field("reward", &RandomGiftPopup::reward)
      .Field("gift", &RandomGiftPopup::gift)
      .Field("confetti", &RandomGiftPopup::confetti)
      .Field("closeButton", &RandomGiftPopup::closeButton)
      .Field("CollectBeforeTimeButton", &RandomGiftPopup::CollectBeforeTimeButton)
      .Field("amount", &RandomGiftPopup::amount)
      .Field("timertxt", &RandomGiftPopup::timertxt)
      .Field("minAmount", &RandomGiftPopup::minAmount)
      .Field("maxAmount", &RandomGiftPopup::maxAmount)
      .Field("MultipleOf", &RandomGiftPopup::MultipleOf)
      .Method("GetGift", &RandomGiftPopup::GetGift)
      .Method("Reset", &RandomGiftPopup::Reset)
      .Method("PlayParticles", &RandomGiftPopup::PlayParticles)
      .Method("ShowReward", &RandomGiftPopup::ShowReward)
      .Method("RandomReward", &RandomGiftPopup::RandomReward);
  // ClaimBefore pays nothing itself. It opens the box early, and CollectClick or Claim2X has to
  // follow for the 200 or 400 to be paid.
  r.Component<GiftOpenObj>("GiftOpenObj")
      .Field("GifOpen", &GiftOpenObj::GifOpen)
      .Field("GifBurst", &GiftOpenObj::GifBurst)
      .Field("GiftBox", &GiftOpenObj::GiftBox)
      .Field("Gift_Give", &GiftOpenObj::Gift_Give)
      .Field("AfterTime_Items", &GiftOpenObj::AfterTime_Items)
      .Field("BeforeTime_Items", &GiftOpenObj::BeforeTime_Items)
      .Field("TimerTxt", &GiftOpenObj::TimerTxt)
      .Field("CoinGen", &GiftOpenObj::CoinGen)
      .Field("_TimerControl1", &GiftOpenObj::_TimerControl1)
      .Method("CollectClick", &GiftOpenObj::CollectClick)
      .Method("Claim2X", &GiftOpenObj::Claim2X)
      .Method("ClaimBefore", &GiftOpenObj::ClaimBefore);
  // A record and not a component: it carries fields alone, with no method for content to call.
  r.Struct<Chests>("Chests")
      .Field("close", &Chests::close)
      .Field("open", &Chests::open)
      .Field("amountText", &Chests::amountText)
      .Field("button", &Chests::button);
  r.Component<GifSound>("GifSound").Field("GifOpen", &GifSound::GifOpen).Method("GifSoundPlay", &GifSound::GifSoundPlay);
  // The four resets for keys, box animation, chests and cash are separate entries, so content can
  // call each one by itself.
  r.Component<ChestBoxController>("ChestBoxController")
      .Field("m_Chests", &ChestBoxController::m_Chests)
      .Field("AllKeys", &ChestBoxController::AllKeys)
      .Field("minAmount", &ChestBoxController::minAmount)
      .Field("maxAmount", &ChestBoxController::maxAmount)
      .Field("TotalCashtext", &ChestBoxController::TotalCashtext)
      .Field("ClaimBtn", &ChestBoxController::ClaimBtn)
      .Field("NoThanksBtn", &ChestBoxController::NoThanksBtn)
      .Field("closeBtn", &ChestBoxController::closeBtn)
      .Field("coinGen", &ChestBoxController::coinGen)
      .Field("_GifSound", &ChestBoxController::_GifSound)
      .Method("ChestClick", &ChestBoxController::ChestClick)
      .Method("Claim_RewardSuccess", &ChestBoxController::Claim_RewardSuccess)
      .Method("CloseClick", &ChestBoxController::CloseClick)
      .Method("GiveKeys", &ChestBoxController::GiveKeys)
      .Method("ResetKeys", &ChestBoxController::ResetKeys)
      .Method("ResetBoxAnimation", &ChestBoxController::ResetBoxAnimation)
      .Method("ResetChests", &ChestBoxController::ResetChests)
      .Method("ResetCash", &ChestBoxController::ResetCash);
  // GemCount is listed, yet OnEnable computes it anew from the visit counter, so a value set in
  // content does not survive the first showing. This name has one l in the middle and the next
  // component's has two; they are different types and both spellings must stay.
  r.Component<WelcomeBack>("WelcomeBack")
      .Field("GifOpen", &WelcomeBack::GifOpen)
      .Field("GifBurst", &WelcomeBack::GifBurst)
      .Field("GiftBox", &WelcomeBack::GiftBox)
      .Field("Gift_Give", &WelcomeBack::Gift_Give)
      .Field("CoinGen", &WelcomeBack::CoinGen)
      .Field("GemCount", &WelcomeBack::GemCount)
      .Field("GemTxt", &WelcomeBack::GemTxt)
      .Field("_DayControler", &WelcomeBack::_DayControler)
      .Field("AllBtns", &WelcomeBack::AllBtns)
      .Method("CollectClick", &WelcomeBack::CollectClick)
      .Method("Claim2X", &WelcomeBack::Claim2X);
  // Update overwrites multiply from the needle's position; MaxDistance, Distance, speed and
  // Behavior are the settings that shape it. The strings mulipleOf and MaxAmount differ from
  // RandomGiftPopup's MultipleOf and maxAmount, so content entries cannot be copied between the
  // two types unchanged. The RandomGift method is a draw of this panel and has no tie to the
  // RandomGift component.
  r.Component<WellcomeBack>("WellcomeBack")
      .Field("coinGenerator", &WellcomeBack::coinGenerator)
      .Field("confettiParticles", &WellcomeBack::confettiParticles)
      .Field("RewardAmount", &WellcomeBack::RewardAmount)
      .Field("Giftanim", &WellcomeBack::Giftanim)
      .Field("Behavior", &WellcomeBack::Behavior)
      .Field("Indicator", &WellcomeBack::Indicator)
      .Field("collect", &WellcomeBack::collect)
      .Field("collectMulti", &WellcomeBack::collectMulti)
      .Field("MaxDistance", &WellcomeBack::MaxDistance)
      .Field("multiply", &WellcomeBack::multiply)
      .Field("multiplyText", &WellcomeBack::multiplyText)
      .Field("speed", &WellcomeBack::speed)
      .Field("Distance", &WellcomeBack::Distance)
      .Field("minAmount", &WellcomeBack::minAmount)
      .Field("MaxAmount", &WellcomeBack::MaxAmount)
      .Field("mulipleOf", &WellcomeBack::mulipleOf)
      .Method("CollectReward", &WellcomeBack::CollectReward)
      .Method("CollectReward2x", &WellcomeBack::CollectReward2x)
      .Method("RandomGift", &WellcomeBack::RandomGift);
}

}  // namespace game
