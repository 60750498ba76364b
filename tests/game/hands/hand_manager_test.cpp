// The runner's hands (the shipped runner template's HandManager) follow the shop: the hands tab
// decides nails, tattoos and skin tint, the jewellery tab the bangles and rings, applied at once on
// every new selection and from the stored choice when the hands first appear; re-enabling never
// subscribes them twice and disabled hands do not follow.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/hands/hand_manager.h"
#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/material.h"
#include "tests/game/shop/shop_world.h"

namespace game::shop_test {
namespace {

// Presses shop items and reads back which hand pieces are active and which colour the skin
// material has. The table tests mark items as owned before loading the world, so a press selects
// at once, and they check without running a frame in between. Other tests cover choices already in
// the prefs, an item granted by a reward, and the listener count on the shop's OnShopUpgrade event
// as the hands go off and on. The two constants are the tab indices given to Item and used in the
// owned keys.
constexpr int kHands = 0, kJewellery = 1;

class HandsTest : public ShopWorldTest {
 protected:
  HandManager& Hands() { return *Object("Runner/Hands").GetComponent<HandManager>(); }
  // An unset reference counts as not shown. ActiveSelf reads the piece's own flag, whatever the
  // state of its parents.
  bool Piece(const engine::Ref<engine::GameObject>& piece) { return piece && piece->ActiveSelf(); }
  // The material is looked up again on each call, so the colour is the one in force at that
  // moment.
  glm::vec4 Skin() { return Hands().handMaterial.Get(engine.Materials())->MainColor(); }
  // Every item owned, so that any of them can be chosen with a press.
  void OwnEverything() {
    for (int t = 0; t < 3; ++t)
      for (int i = 0; i < 8; ++i) Prefs().SetInt(ShopOwnedKey(static_cast<Category>(t), i).Key(), 1);
  }
  // The hands' animator calls that set "Threshhold".
  int ThresholdCalls(engine::Animator& anim) {
    int n = 0;
    // Each comparison yields 0 or 1, so only SetFloat calls with this exact parameter name raise
    // the count.
    for (const engine::AnimatorCall& call : anim.Calls())
      n += call.kind == engine::AnimatorCallKind::SetFloat && call.name == "Threshhold";
    return n;
  }
};

struct HandCase {
  int item;
  bool nails, tattoos, changed_tint;
};
// GoogleTest finds this by argument type and uses it to print the parameter in place of a byte
// dump.
void PrintTo(const HandCase& c, std::ostream* os) { *os << "item " << c.item; }

class HandsTab : public HandsTest, public testing::WithParamInterface<HandCase> {};

TEST_P(HandsTab, ASelectionShowsItsNailsTattoosAndTintAtOnce) {
  const HandCase& c = GetParam();
  OwnEverything();
  LoadWorld();
  OpenShop();
  Item(kHands, c.item).BuyBtn();
  HandManager& h = Hands();
  EXPECT_EQ(Piece(h.Nails), c.nails);
  // Stops the test on a wrong size, since the loop below would check nothing on an empty list.
  ASSERT_EQ(h.Tattos.size(), 2u);
  for (const auto& tattoo : h.Tattos) EXPECT_EQ(Piece(tattoo), c.tattoos);
  EXPECT_EQ(Skin(), c.changed_tint ? h.ChangedHandColor : h.defaultHandColor);
  // If the two colours were equal, the tint check above would pass whichever one was applied.
  EXPECT_NE(h.ChangedHandColor, h.defaultHandColor);
}

// The tint is independent of the nails: item 3 has nails and tattoos on the default skin, item 4
// has tattoos and the changed tint without nails.
INSTANTIATE_TEST_SUITE_P(Items, HandsTab,
                         testing::Values(HandCase{0, false, false, false}, HandCase{1, true, false, false},
                                         HandCase{2, false, true, false},
                                         HandCase{3, true, true, false}, HandCase{4, false, true, true},
                                         HandCase{5, true, true, true}, HandCase{6, true, true, true}));

// The single rings flag stands for both the thumb and the middle ring, which must appear and
// disappear together.
struct JewelleryCase {
  int item;
  bool lower, upper, rings;
};
void PrintTo(const JewelleryCase& c, std::ostream* os) { *os << "item " << c.item; }

class JewelleryTab : public HandsTest, public testing::WithParamInterface<JewelleryCase> {};

TEST_P(JewelleryTab, ASelectionShowsItsBanglesAndRingsAtOnce) {
  const JewelleryCase& c = GetParam();
  OwnEverything();
  LoadWorld();
  OpenShop();
  Item(kJewellery, c.item).BuyBtn();
  HandManager& h = Hands();
  EXPECT_EQ(Piece(h.lowerBangle), c.lower);
  EXPECT_EQ(Piece(h.UpperBangle), c.upper);
  EXPECT_EQ(Piece(h.ThumbRing), c.rings);
  EXPECT_EQ(Piece(h.MiddleRing), c.rings);
}

INSTANTIATE_TEST_SUITE_P(Items, JewelleryTab,
                         testing::Values(JewelleryCase{0, false, false, false}, JewelleryCase{1, true, false, false},
                                         JewelleryCase{2, false, true, false}, JewelleryCase{3, true, true, false},
                                         JewelleryCase{4, false, false, true}, JewelleryCase{5, true, true, true},
                                         JewelleryCase{6, true, true, true}));

TEST_F(HandsTest, TheStoredChoicesAreShownWhenTheHandsFirstAppear) {
  // Both choices are written before the load, so no selection event is involved. Going by the
  // tables above, hands item 4 means tattoos and the changed tint without nails, and jewellery
  // item 2 means the upper bangle alone.
  Prefs().SetInt("HandsSlected", 4);
  Prefs().SetInt("JewellerySlected", 2);
  LoadLine();
  HandManager& h = Hands();
  EXPECT_FALSE(Piece(h.Nails));
  EXPECT_TRUE(Piece(h.Tattos[0]));
  EXPECT_EQ(Skin(), h.ChangedHandColor);
  EXPECT_TRUE(Piece(h.UpperBangle));
  EXPECT_FALSE(Piece(h.lowerBangle));
}

TEST_F(HandsTest, ABuyDuringPlayIsShownAtOnce) {
  LoadWorld();
  AddHub(true);
  PressAndStart();
  OpenShop();
  Item(kHands, 5).BuyBtn();  // a video item
  // Item 5 is not marked as owned in this test, so the press is followed by the reward callback
  // before the hands are checked.
  hub_->InvokeReward();
  Seconds(0.3f);
  EXPECT_TRUE(Piece(Hands().Nails));
  EXPECT_EQ(Skin(), Hands().ChangedHandColor);
}

TEST_F(HandsTest, ReEnablingNeverSubscribesTwiceAndDisabledHandsDoNotFollow) {
  OwnEverything();
  LoadWorld();
  // The animator is added and assigned here so that the test can count the calls the hands make on
  // it.
  engine::Animator& anim = Object("Runner/Hands").AddComponent<engine::Animator>();
  Hands().Anim = &anim;
  OpenShop();
  // A baseline taken with the hands subscribed. It may include other listeners, so later checks
  // compare against it instead of a fixed number.
  const size_t listeners = Shop().OnShopUpgrade.Count();

  // Off and on: the object, then the component itself (whose routines outlive a disable), twice.
  engine::GameObject& hands = Object("Runner/Hands");
  hands.SetActive(false);
  // The hands hold two subscriptions, one for each tab, and both must go when the object is
  // switched off.
  EXPECT_EQ(Shop().OnShopUpgrade.Count(), listeners - 2);
  Item(kHands, 1).BuyBtn();
  EXPECT_FALSE(Piece(Hands().Nails)) << "disabled hands do not follow";
  hands.SetActive(true);
  Frames(1);
  // Frames run after each switch so that work the hands put off to a later frame gets its turn. A
  // routine that survived the disable and subscribed again would then show up as an extra
  // listener.
  for (int i = 0; i < 2; ++i) {
    Hands().SetEnabled(false);
    Frames(2);
    Hands().SetEnabled(true);
    Frames(2);
  }
  Seconds(1);
  EXPECT_EQ(Shop().OnShopUpgrade.Count(), listeners);
  EXPECT_EQ(Hands().SubscribedTo(), &Shop());

  // Drops the calls recorded while the hands were switched off and on, so the count below belongs
  // to a single press. A double subscription would give 4 instead of 2.
  anim.ClearCalls();
  Item(kHands, 3).BuyBtn();
  EXPECT_EQ(ThresholdCalls(anim), 2) << "each tab's operation once";
  EXPECT_FLOAT_EQ(anim.GetFloat("Threshhold"), HandManager::kAnimThreshold);
  EXPECT_TRUE(Piece(Hands().Nails));
  EXPECT_TRUE(Piece(Hands().Tattos[1]));
}

}  // namespace
}  // namespace game::shop_test
