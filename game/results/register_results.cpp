// The result screens' types by their content names (the C++ member names).
#include "game/results/register_results.h"

#include "game/results/fail_screen.h"
#include "game/results/multi_reward.h"
#include "game/results/multi_reward_on_video.h"
#include "game/results/next_unlock.h"
#include "game/results/offer_choice.h"
#include "platform/engine/registry.h"

namespace game {

// The quoted names are the link between content and these members, so renaming a C++ member must
// leave its string alone unless the content changes too. Running state, such as the paid flags and
// the captured base amount, is not registered.
void RegisterResultComponents(engine::ComponentRegistry& r) {
  // Here multiply is a real setting: the component only reads it, and it stays 5 unless content
  // sets another value.
  r.Component<MultiReward>("MultiReward")
      .Method("Rewarded", &MultiReward::Rewarded)
      .Method("NormalReward", &MultiReward::NormalReward)
      .Method("RestartLevel", &MultiReward::RestartLevel)
      .Field("multiply", &MultiReward::multiply)
      .Field("MultiBtn", &MultiReward::MultiBtn)
      .Field("NormalBtn", &MultiReward::NormalBtn)
      .Field("OtherOfferBtn", &MultiReward::OtherOfferBtn)
      .Field("MultipleText", &MultiReward::MultipleText)
      .Field("coinsGen", &MultiReward::coinsGen)
      .Field("MultiLabel", &MultiReward::MultiLabel)
      .Field("MultiCaption", &MultiReward::MultiCaption)
      .Field("NormalLabel", &MultiReward::NormalLabel)
      .Field("NormalCaption", &MultiReward::NormalCaption);

  // A multiply set in content does not last, since every Update with a moving needle overwrites it
  // from the zone. The sweep is tuned through Distance, speed and Behavior; the zone limits are
  // constants in x units, so Distance decides which zones the needle can reach.
  r.Component<MultiRewardOnVideo>("MultiRewardOnVideo")
      .Method("OnPressWatchVideo", &MultiRewardOnVideo::OnPressWatchVideo)
      .Method("Rewarded", &MultiRewardOnVideo::Rewarded)
      .Method("CakeReward", &MultiRewardOnVideo::CakeReward)
      .Method("RestartLevel", &MultiRewardOnVideo::RestartLevel)
      .Field("Indicator", &MultiRewardOnVideo::Indicator)
      .Field("Distance", &MultiRewardOnVideo::Distance)
      .Field("speed", &MultiRewardOnVideo::speed)
      .Field("Behavior", &MultiRewardOnVideo::Behavior)
      .Field("AmountTxt", &MultiRewardOnVideo::AmountTxt)
      .Field("multipleText", &MultiRewardOnVideo::multipleText)
      .Field("multiply", &MultiRewardOnVideo::multiply)
      .Field("MultiBtn", &MultiRewardOnVideo::MultiBtn)
      .Field("NormalBtn", &MultiRewardOnVideo::NormalBtn)
      .Field("OtherOfferBtn", &MultiRewardOnVideo::OtherOfferBtn)
      .Field("coinsGen", &MultiRewardOnVideo::coinsGen)
      .Field("isCakereward", &MultiRewardOnVideo::isCakereward)
      .Field("card1", &MultiRewardOnVideo::card1)
      .Field("card2", &MultiRewardOnVideo::card2)
      .Field("card3", &MultiRewardOnVideo::card3)
      .Field("MultiLabel", &MultiRewardOnVideo::MultiLabel)
      .Field("MultiCaption", &MultiRewardOnVideo::MultiCaption);

  // With FixedEvery 3 the fixed offer shows after levels 3, 6 and 9, and the needle after the
  // others. No method is registered because the choice is made entirely on enable.
  r.Component<OfferChoice>("OfferChoice")
      .Field("FixedEvery", &OfferChoice::FixedEvery)
      .Field("Needle", &OfferChoice::Needle)
      .Field("Fixed", &OfferChoice::Fixed);

  // The public routine handle is left out, being set anew at each showing.
  r.Component<FailScreen>("FailScreen")
      .Method("Skip", &FailScreen::Skip)
      .Method("Retry", &FailScreen::Retry)
      .Field("Bar", &FailScreen::Bar)
      .Field("Behavior", &FailScreen::Behavior)
      .Field("RewardBtn", &FailScreen::RewardBtn)
      .Field("NormalBtn", &FailScreen::NormalBtn);

  // These numbers repeat the values of fillBarType by hand, so a new enumerator has to be added in
  // both places with the same number.
  r.Enum<fillBarType>("fillBarType", {{"CupCake", 0}, {"Donut", 1}, {"none", 2}});
  // Icon is a string in C++, but it is registered as a sprite file and not as plain text.
  r.Struct<barFillingType>("barFillingType")
      .Field("Bar_Type", &barFillingType::Bar_Type)
      .File("Icon", &barFillingType::Icon, engine::FileKind::Sprite)
      .Field("Obj", &barFillingType::Obj);
  // MinMax holds the fill before and after the level: 0.25 and 0.5 run the bar from a quarter to a
  // half. The pop-up needs y to be exactly 1, so 0.99 fills almost all of the bar and announces
  // nothing.
  r.Struct<NextUnlockAdapter>("NextUnlockAdapter")
      .Field("Bar_Type", &NextUnlockAdapter::Bar_Type)
      .Field("MinMax", &NextUnlockAdapter::MinMax);
  // The order of Next_Unlock matters, as the stored visible level id is its index: id 3 reads the
  // fourth entry, and an id past the end shows Logo instead. Data is searched by kind and the
  // first match wins, so a second entry of the same kind is never used.
  r.Component<NextUnlock>("NextUnlock")
      .Field("Logo", &NextUnlock::Logo)
      .Field("Data", &NextUnlock::Data)
      .Field("Behavior", &NextUnlock::Behavior)
      .Field("BG_Icon", &NextUnlock::BG_Icon)
      .Field("Main_Icon", &NextUnlock::Main_Icon)
      .Field("Pop_Icon", &NextUnlock::Pop_Icon)
      .Field("PopUp", &NextUnlock::PopUp)
      .Field("PopObj", &NextUnlock::PopObj)
      .Field("Percent", &NextUnlock::Percent)
      .Field("Next_Unlock", &NextUnlock::Next_Unlock);
}

}  // namespace game
