// The cake-set pop-up at the finish: taking a set turns every donut of the line and the main cake
// into it 0.2 s later, clears the failure flag and starts the walk to the customers; closing it
// starts the walk with the flag still set; one choice per showing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/donuts/donut_properties.h"
#include "platform/engine/game_object.h"
#include "tests/game/shop/shop_world.h"

namespace game::shop_test {
namespace {

using DT = DonutProperties::DonutType;
using LayerPtr = DonutItems DT::*;

enum class Choice { SetOne, SetTwo, Cross };

struct PopUpCase {
  const char* name;
  Choice choice;
  float delay;                  // until the pop-up acts
  bool flag_after;              // canLvlFailed once it has acted
  std::vector<LayerPtr> shown;  // good layers every donut shows afterwards (empty: untouched)
};
void PrintTo(const PopUpCase& c, std::ostream* os) { *os << c.name; }

const PopUpCase kCases[] = {
    {"SetOne", Choice::SetOne, CakeSelectionPopUp::kChoiceDelay, false,
     {&DT::Fryed, &DT::Sprinkle, &DT::JCandy, &DT::rainbow, &DT::rainbowTopping}},
    {"SetTwo", Choice::SetTwo, CakeSelectionPopUp::kChoiceDelay, false,
     {&DT::Fryed, &DT::Berry, &DT::Unicorn, &DT::Sprinkle, &DT::Lollipop, &DT::LiquidCream}},
    {"Cross", Choice::Cross, 0, true, {}},
};

class CakePopUp : public ShopWorldTest, public testing::WithParamInterface<PopUpCase> {
 protected:
  // At the finish with bad donuts: burnt ones in the line, the flag set, the pop-up up.
  void ReachFinishWithBadDonuts() {
    LoadWorld();
    Join(2);
    for (DonutProperties* d : Line_()) runner_test::Dress(*d, {{&DT::Fryed, ObjectType::Bad}});
    Object("Canvas/Play").SetActive(true);
    Manager().canLvlFailed = true;
    Object("Canvas/PopUp").SetActive(true);
    Frames(1);
  }
  std::vector<DonutProperties*> Line_() {
    std::vector<DonutProperties*> all = Followers();
    all.push_back(&Main());
    return all;
  }
  GameManager& Manager() { return *GameManager::Instance(); }
  CakeSelectionPopUp& PopUp() { return *Object("Canvas/PopUp").GetComponent<CakeSelectionPopUp>(); }
  void Press(Choice c) {
    switch (c) {
      case Choice::SetOne: PopUp().OnCakeSetOne(); break;
      case Choice::SetTwo: PopUp().OnCakeSetTwo(); break;
      case Choice::Cross: PopUp().Cross(); break;
    }
  }
  bool EndingStarted() { return !ShownSelf("Canvas/Play"); }
  bool StillBurnt(DonutProperties& d) { return runner_test::Shows(d, &DT::Fryed, ObjectType::Bad); }
};

TEST_P(CakePopUp, ActsOnceItsDelayHasPassed) {
  const PopUpCase& c = GetParam();
  ReachFinishWithBadDonuts();
  Press(c.choice);
  if (c.delay > 0) {
    Seconds(c.delay / 2);
    EXPECT_TRUE(ShownSelf("Canvas/PopUp")) << "not yet";
    EXPECT_TRUE(Manager().canLvlFailed);
    EXPECT_FALSE(EndingStarted());
    for (DonutProperties* d : Line_()) EXPECT_TRUE(StillBurnt(*d));
    Seconds(c.delay);
  }
  EXPECT_FALSE(ShownSelf("Canvas/PopUp"));
  EXPECT_EQ(Manager().canLvlFailed, c.flag_after);
  EXPECT_TRUE(EndingStarted()) << "the walk to the customers began";
  for (DonutProperties* d : Line_()) {
    SCOPED_TRACE(d->Owner().Path());
    if (c.shown.empty()) {
      EXPECT_TRUE(StillBurnt(*d));
      EXPECT_TRUE(d->IsBad());
    } else {
      for (LayerPtr layer : c.shown) EXPECT_TRUE(runner_test::Shows(*d, layer, ObjectType::Good));
      EXPECT_FALSE(StillBurnt(*d));
      EXPECT_FALSE(d->IsBad());
    }
  }
  Seconds(2);
  EXPECT_GT(Runner().Xform().Position().z, runner_test::kStart.z + 1) << "walking toward the ending's point";
}

INSTANTIATE_TEST_SUITE_P(Choices, CakePopUp, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PopUpCase>& row) { return std::string(row.param.name); });

class CakePopUpPresses : public CakePopUp {};

TEST_F(CakePopUpPresses, OnlyTheFirstChoiceOfAShowingCounts) {
  ReachFinishWithBadDonuts();
  PopUp().OnCakeSetTwo();
  PopUp().Cross();
  PopUp().OnCakeSetOne();
  EXPECT_TRUE(ShownSelf("Canvas/PopUp")) << "the close was ignored";
  EXPECT_TRUE(Manager().canLvlFailed);
  Seconds(0.5f);
  EXPECT_FALSE(Manager().canLvlFailed);
  for (DonutProperties* d : Line_()) {
    EXPECT_TRUE(runner_test::Shows(*d, &DT::Unicorn, ObjectType::Good)) << "the second set";
    EXPECT_FALSE(runner_test::Shows(*d, &DT::rainbowTopping, ObjectType::Good)) << "not the first";
  }
  // Shown again (another level's finish), it takes a choice again.
  Object("Canvas/PopUp").SetActive(true);
  Manager().canLvlFailed = true;
  PopUp().Cross();
  EXPECT_FALSE(ShownSelf("Canvas/PopUp"));
}

}  // namespace
}  // namespace game::shop_test
