// The donut tab drives every donut's design: a selection made while a level runs turns each donut of
// the line and each one lying on the track into the chosen design's rolled dough at once, and the
// stored choice is what the donuts of the next load of the scene start with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/donuts/donut_properties.h"
#include "platform/engine/game_object.h"
#include "tests/game/shop/shop_world.h"

namespace game::shop_test {
namespace {

constexpr int kDonut = 2;

class ShopDesignTest : public ShopWorldTest {
 protected:
  std::vector<DonutProperties*> EveryDonut() { return engine.FindObjectsOfType<DonutProperties>(); }

  // Only design `index` is visible, showing just its rolled dough, with the flag set.
  void ExpectDesign(DonutProperties& d, int index) {
    SCOPED_TRACE(d.Owner().Path());
    EXPECT_EQ(d.Index, index);
    EXPECT_TRUE(d.isRolled);
    for (size_t i = 0; i < d.AllObjs.size(); ++i)
      EXPECT_EQ(IsShown(d.AllObjs[i].Parent.Get()), static_cast<int>(i) == index) << "design " << i;
    EXPECT_TRUE(runner_test::Shows(d, &DonutProperties::DonutType::Rolled, ObjectType::Good));
    EXPECT_FALSE(runner_test::Shows(d, &DonutProperties::DonutType::Dough, ObjectType::Good));
    EXPECT_FALSE(runner_test::Shows(d, &DonutProperties::DonutType::Fryed, ObjectType::Good));
  }
};

struct DesignCase {
  const char* name;
  int index;
};

class ShopDesignChoice : public ShopDesignTest, public testing::WithParamInterface<DesignCase> {};

TEST_P(ShopDesignChoice, SelectingADesignInARunningLevelTurnsEveryDonutAtOnce) {
  const int index = GetParam().index;
  LoadWorld();
  Join(2);
  // Donuts well along production: fried, with a topping.
  for (DonutProperties* d : EveryDonut())
    runner_test::Dress(*d, {{&DonutProperties::DonutType::Fryed, ObjectType::Good},
                            {&DonutProperties::DonutType::Sprinkle, ObjectType::Good}});
  Prefs().SetInt(ShopOwnedKey(Category::Donut, index).Key(), 1);
  OpenShop();
  const size_t donuts = EveryDonut().size();
  ASSERT_GE(donuts, 7u) << "the main donut, two followers and the loose ones";
  Item(kDonut, index).BuyBtn();
  for (DonutProperties* d : EveryDonut()) ExpectDesign(*d, index);
  EXPECT_EQ(ShopSelectedKey(Category::Donut).Get(), index);
}

INSTANTIATE_TEST_SUITE_P(Designs, ShopDesignChoice, testing::Values(DesignCase{"Star", 1}, DesignCase{"Heart", 2}),
                         [](const testing::TestParamInfo<DesignCase>& row) { return std::string(row.param.name); });

TEST_F(ShopDesignTest, TheStoredDesignIsWhatTheNextLoadsDonutsStartWith) {
  LoadWorld();
  AddHub(true);
  OpenShop();
  Item(kDonut, 2).BuyBtn();
  hub_->InvokeReward();
  Seconds(0.3f);
  ASSERT_EQ(ShopSelectedKey(Category::Donut).Get(), 2);

  std::string error;
  ASSERT_TRUE(engine.LoadSceneNow(0, &error)) << error;
  Frames(1);  // every donut's start
  const std::vector<DonutProperties*> donuts = EveryDonut();
  ASSERT_FALSE(donuts.empty());
  for (DonutProperties* d : donuts) ExpectDesign(*d, 2);
}

}  // namespace
}  // namespace game::shop_test
