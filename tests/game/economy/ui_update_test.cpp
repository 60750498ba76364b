// Cash counters on a loaded scene: the stored balance when shown, the delayed one-second count to
// the target GameData::SetCoins publishes, rises shown in steps above the threshold, falls and the
// floor at zero shown only at the end, and two counters sharing one count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../presentation/feedback_scene.h"
#include "game/core/game_data.h"
#include "game/economy/ui_update.h"
#include "platform/engine/prefs.h"
#include "platform/engine/ui_text.h"

namespace game::feedback_test {
namespace {

json Counter(const std::string& name, float delay) {
  return {{"name", name},
          {"components", json::array({{{"type", "RectTransform"}},
                                      {{"type", "Text"}},
                                      {{"type", "UIUpdate"}, {"Text", Ref("UI/" + name)}, {"Delay", delay}}})}};
}

class CashCounterTest : public FeedbackScene {
 protected:
  void LoadCounters(int stored, std::vector<json> counters) {
    engine.GetPrefs().SetInt("Coins", stored);
    json ui{{"name", "UI"}, {"components", json::array({{{"type", "Canvas"}}})}, {"children", counters}};
    Load(json{{"objects", json::array({ui})}});
    Frames(1);
  }
  std::string Shown(const std::string& name = "Cash") { return Get<engine::Text>("UI/" + name).text; }
  // The texts shown frame by frame for `seconds`, one entry per change.
  std::vector<std::string> Watch(float seconds, const std::string& name = "Cash") {
    std::vector<std::string> seen{Shown(name)};
    const double until = engine.GetTime().time + seconds - 1e-6;
    while (engine.GetTime().time < until) {
      engine.Frame(kFrame);
      if (Shown(name) != seen.back()) seen.push_back(Shown(name));
    }
    return seen;
  }
};

TEST_F(CashCounterTest, ShowsTheStoredBalanceWhenShown) {
  LoadCounters(1500, {Counter("Cash", 0)});
  EXPECT_EQ(Shown(), "1.5K");
  RunFor(2);
  EXPECT_EQ(Shown(), "1.5K");  // nothing to count toward yet
}

TEST_F(CashCounterTest, TheFirstRiseOfARunCountsFromZeroButShowsOnlyRisesAboveTheShownValue) {
  LoadCounters(1200, {Counter("Cash", 0.5f)});
  GameData::SetCoins(1300);
  EXPECT_EQ(UIUpdate::newValue, 1300);

  // Half a second of delay, then the value interpolated from 0 passes 1,250 at about 96% of the
  // second: only the texts after that appear, each more than 50 above the last one shown.
  const std::vector<std::string> early = Watch(1.4f);
  EXPECT_EQ(early, std::vector<std::string>{"1.2K"});
  const std::vector<std::string> late = Watch(0.2f);
  EXPECT_EQ(late.back(), "1.3K");
  EXPECT_GE(late.size(), 2u);
  EXPECT_EQ(UIUpdate::oldvalue, 1300);
}

TEST_F(CashCounterTest, AFallShowsTheOldTextForTheWholeCountAndTheNewOneAtTheEnd) {
  struct Case {
    int from;
    int set;
    std::string end;
    int stored;
  };
  for (const Case& c : {Case{5000, 3000, "3K", 3000}, Case{500, -200, "0", 0}}) {
    SCOPED_TRACE(c.set);
    ResetSharedState();
    LoadCounters(c.from, {Counter("Cash", 0)});
    UIUpdate::oldvalue = c.from;  // a count of this run already ended here
    UIUpdate::newValue = c.from;
    GameData::SetCoins(c.set);
    EXPECT_EQ(GameData::Coins(), c.stored);
    EXPECT_EQ(Watch(0.98f), std::vector<std::string>{Shown()});
    RunFor(0.05f);
    EXPECT_EQ(Shown(), c.end);
    EXPECT_EQ(UIUpdate::oldvalue, c.stored);
  }
}

TEST_F(CashCounterTest, ARiseIsShownInStepsOfMoreThanTheThreshold) {
  LoadCounters(0, {Counter("Cash", 0)});
  UIUpdate::oldvalue = 0;
  GameData::SetCoins(900);
  const std::vector<std::string> seen = Watch(1.1f);
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(seen.front(), "0");
  EXPECT_EQ(seen.back(), "900");
  for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_GT(std::stoi(seen[i]) - std::stoi(seen[i - 1]), 50) << i;
}

TEST_F(CashCounterTest, CountersSharingOneCountAllEndOnTheNewBalance) {
  LoadCounters(2000, {Counter("Cash", 0), Counter("Menu", 0.3f)});
  UIUpdate::oldvalue = 2000;
  UIUpdate::newValue = 2000;
  GameData::SetCoins(1000);
  RunFor(1.5f);
  EXPECT_EQ(Shown("Cash"), "1K");
  EXPECT_EQ(Shown("Menu"), "1K");
}

TEST_F(CashCounterTest, ShownAgainItStartsFromTheStoredBalance) {
  LoadCounters(700, {Counter("Cash", 0)});
  Object("UI/Cash").SetActive(false);
  engine.GetPrefs().SetInt("Coins", 4200);
  Object("UI/Cash").SetActive(true);
  EXPECT_EQ(Shown(), "4.2K");
}

}  // namespace
}  // namespace game::feedback_test
