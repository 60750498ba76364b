// The donut model on the shipped donut: variant choice, the bad-donut test over layer
// combinations, the flags taken at start, the shop's design selection, the design switch and the
// two presets.
#include <gtest/gtest.h>

#include <algorithm>

#include "donut_fixture.h"
#include "game/shop/shop_system.h"
#include "platform/engine/render.h"

namespace game::donut_test {
namespace {

using Variants = std::vector<std::pair<std::string, ObjectType>>;

// The fallback works one way in these checks: a missing bad look is replaced by the good one, so a
// caller asking for Bad can still receive Good. With neither look set the answer is null, which a
// caller has to expect.
TEST(DonutItemsVariant, ABadRequestFallsBackToTheGoodLookWhenThereIsNoBadOne) {
  engine::Engine engine;
  engine::GameObject& good = engine.CreateObject("Good");
  engine::GameObject& bad = engine.CreateObject("Bad");
  DonutItems only_good;
  only_good.Good = &good;
  EXPECT_EQ(only_good.GetObj(ObjectType::Bad), &good);
  EXPECT_EQ(only_good.GetObj(ObjectType::Good), &good);
  DonutItems both;
  both.Good = &good;
  both.Bad = &bad;
  EXPECT_EQ(both.GetObj(ObjectType::Bad), &bad);
  EXPECT_EQ(both.GetObj(ObjectType::Good), &good);
  EXPECT_EQ(DonutItems{}.GetObj(ObjectType::Bad), nullptr);
}

TEST(DonutItemsVariant, TheShownVariantIsGoodFirstThenBadThenGood) {
  struct Case {
    bool good_on, bad_on;
    const char* expected;
  };
  // With both looks hidden the answer is still the good one, so a result does not prove that
  // anything is visible. The bad look is returned only when it is on and the good one is off.
  const Case cases[] = {{true, false, "Good"}, {false, true, "Bad"}, {true, true, "Good"}, {false, false, "Good"}};
  engine::Engine engine;
  engine::GameObject& good = engine.CreateObject("Good");
  engine::GameObject& bad = engine.CreateObject("Bad");
  DonutItems items;
  items.Good = &good;
  items.Bad = &bad;
  for (const Case& c : cases) {
    good.SetActive(c.good_on);
    bad.SetActive(c.bad_on);
    EXPECT_EQ(items.GetObjectByHierachy()->Name(), c.expected) << c.good_on << c.bad_on;
  }
  DonutItems bad_only;
  bad_only.Bad = &bad;
  // The last resort is the Good reference, which is empty here, so a hidden bad look leads to null
  // rather than to itself.
  bad.SetActive(false);
  EXPECT_EQ(bad_only.GetObjectByHierachy(), nullptr) << "no good look and the bad one hidden";
}

// ---- IsBad -------------------------------------------------------------------------------------

TEST_F(DonutModelTest, IsBadOverLayerCombinationsOnEveryDesign) {
  constexpr auto G = ObjectType::Good;
  constexpr auto B = ObjectType::Bad;
  struct Case {
    const char* what;
    std::vector<Shown> shown;
    bool bad;
  };
  // A donut passes only with the good Fryed layer shown, and a shown bad Fryed, Apple, Bunties or
  // Sprinkle spoils it even then. Bad variants of the other layers listed here do not count, and
  // good toppings cannot make up for an unfried body.
  const std::vector<Case> cases{
      {"raw dough", {{&DonutType::Dough, G}}, true},
      {"nothing at all", {}, true},
      {"rolled and cut, never fried", {{&DonutType::Rolled, G}, {&DonutType::CuttedDough, G}}, true},
      {"fried", {{&DonutType::Fryed, G}}, false},
      {"burnt", {{&DonutType::Fryed, B}}, true},
      {"fried and burnt at once", {{&DonutType::Fryed, G}, {&DonutType::Fryed, B}}, true},
      {"bad apple", {{&DonutType::Fryed, G}, {&DonutType::Apple, B}}, true},
      {"bad bunties", {{&DonutType::Fryed, G}, {&DonutType::Bunties, B}}, true},
      {"bad sprinkles", {{&DonutType::Fryed, G}, {&DonutType::Sprinkle, B}}, true},
      {"bad lollipop only", {{&DonutType::Fryed, G}, {&DonutType::Lollipop, B}}, false},
      {"the other bad layers together",
       {{&DonutType::Fryed, G},
        {&DonutType::Strawberry, B},
        {&DonutType::Berry, B},
        {&DonutType::JCandy, B},
        {&DonutType::LiquidCream, B},
        {&DonutType::rainbow, B},
        {&DonutType::Rolled, B},
        {&DonutType::Dough, B}},
       false},
      {"every good topping",
       {{&DonutType::Fryed, G},
        {&DonutType::LiquidCream, G},
        {&DonutType::Apple, G},
        {&DonutType::Bunties, G},
        {&DonutType::Sprinkle, G},
        {&DonutType::Lollipop, G},
        {&DonutType::Strawberry, G},
        {&DonutType::Berry, G},
        {&DonutType::JCandy, G},
        {&DonutType::rainbow, G},
        {&DonutType::rainbowTopping, G},
        {&DonutType::Unicorn, G},
        {&DonutType::Wings, G}},
       false},
      {"good toppings on an unfried donut", {{&DonutType::Dough, G}, {&DonutType::Sprinkle, G}, {&DonutType::Apple, G}}, true},
  };
  // One donut serves all cases. That works because Dress() first hides both variants of every
  // layer in the design, so nothing from the case before can affect the result.
  DonutProperties& donut = Spawn();
  for (int design = 0; design < 3; ++design) {
    for (const Case& c : cases) {
      Dress(donut, design, c.shown);
      EXPECT_EQ(donut.IsBad(), c.bad) << c.what << ", design " << design;
    }
  }
  // Only the current design counts: a fried body on a hidden design does not save it.
  Dress(donut, 1, {{&DonutType::Fryed, G}});
  // Index stays at 1 while the roots are swapped. Design 1 still has its fried layer switched on
  // but lies under a hidden root, and design 0's visible fried layer is not the one asked about,
  // so neither counts.
  donut.AllObjs[1].Parent->SetActive(false);
  donut.AllObjs[0].Parent->SetActive(true);
  donut.AllObjs[0].Fryed.Good->SetActive(true);
  EXPECT_TRUE(donut.IsBad());
  // The donut has three designs, so index 7 selects none. IsBad() must answer without reading past
  // the list.
  donut.Index = 7;
  EXPECT_TRUE(donut.IsBad()) << "no design at that index, so no fried body";
}

// ---- Start -------------------------------------------------------------------------------------

TEST_F(DonutModelTest, StartTakesTheProgressFlagsFromTheLayersShown) {
  struct Case {
    const char* what;
    std::vector<Shown> shown;
    bool rolled, cut, baked;
  };
  // Rolled sets isRolled in either variant. CuttedDough sets isCuted, and so does Fryed, because a
  // fried donut has been cut before. Either Fryed look, burnt included, also sets IsBaked.
  const std::vector<Case> cases{
      {"dough ball", {{&DonutType::Dough, ObjectType::Good}}, false, false, false},
      {"rolled", {{&DonutType::Rolled, ObjectType::Good}}, true, false, false},
      {"rolled, the bad sheet", {{&DonutType::Rolled, ObjectType::Bad}}, true, false, false},
      {"cut", {{&DonutType::CuttedDough, ObjectType::Good}}, false, true, false},
      {"fried", {{&DonutType::Fryed, ObjectType::Good}}, false, true, true},
      {"burnt", {{&DonutType::Fryed, ObjectType::Bad}}, false, true, true},
  };
  for (const Case& c : cases) {
    // Each case needs a new donut, since the flags are taken once, at its first update. The look
    // and the scale are therefore set before the frame that runs it; later changes would not be
    // picked up.
    DonutProperties& d = Spawn();
    d.IsBaked = true;  // a stored value is not trusted: baking is read from the look
    Dress(d, 0, c.shown);
    const glm::vec3 scale{1.5f, 2, 1.5f};
    d.Xform().SetLocalScale(scale);
    Frames(1);
    EXPECT_EQ(d.isRolled, c.rolled) << c.what;
    EXPECT_EQ(d.isCuted, c.cut) << c.what;
    EXPECT_EQ(d.IsBaked, c.baked) << c.what;
    EXPECT_EQ(d.initObjSize(), scale) << "the rest size is the scale at start";
    EXPECT_EQ(ShownVariants(d).size(), c.shown.size()) << "without a shop the look is kept: " << c.what;
  }
}

// ---- The shop's selection ----------------------------------------------------------------------

class DonutShopSelection : public DonutModelTest {
 protected:
  // A shop in the scene: the donuts follow its change event.
  DonutShopSelection() : shop_(engine.CreateObject("Shop").AddComponent<ShopSystem>().OnShopUpgrade) {}
  // The shop stores the donut tab's selection and raises its change event.
  void Select(int item) {
    // The selection is stored before the event is raised, because the donuts read the stored key
    // when they are called. In the other order they would dress for the previous choice. The key's
    // spelling must match the one the shop uses.
    engine.GetPrefs().SetInt("DonutSlected", item);
    shop_.Invoke();
  }
  static void ExpectRolledDoughOf(const DonutProperties& d, int design) {
    EXPECT_EQ(d.Index, design);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(d.AllObjs[static_cast<size_t>(i)].Parent->ActiveSelf(), i == design) << "root of design " << i;
    EXPECT_EQ(ShownVariants(d), (Variants{{"Rolled", ObjectType::Good}}));
    EXPECT_TRUE(d.isRolled);
  }

  // This refers to an event held by the shop component, so the shop object has to stay in the
  // engine for as long as a test uses it.
  ShopSystem::OnChange& shop_;
};

TEST_F(DonutShopSelection, AtStartEveryDonutTakesTheStoredDesignsRolledDough) {
  engine.GetPrefs().SetInt("DonutSlected", 1);
  DonutProperties& fresh = Spawn();
  DonutProperties& fried = Spawn();
  // The second donut is dressed as fried before its first update. Start reads the flags from that
  // look and only then applies the shop's design, so it ends up showing rolled dough with IsBaked
  // and isCuted still true.
  Dress(fried, 0, {{&DonutType::Fryed, ObjectType::Good}, {&DonutType::Sprinkle, ObjectType::Good}});
  Frames(1);
  ExpectRolledDoughOf(fresh, 1);
  ExpectRolledDoughOf(fried, 1);
  EXPECT_TRUE(fried.IsBaked) << "the flags read before the change are kept";
  EXPECT_TRUE(fried.isCuted);
}

TEST_F(DonutShopSelection, SelectingTheHeartTurnsEveryDonutIntoTheHeartsRolledDoughAtOnce) {
  DonutProperties& a = Spawn();
  DonutProperties& b = Spawn();
  DonutProperties& c = Spawn();
  Frames(1);
  EXPECT_EQ(shop_.Count(), 3u) << "each enabled donut listens to the shop";
  ExpectRolledDoughOf(a, 0);
  // Machines have worked on two of them meanwhile.
  Dress(b, 0, {{&DonutType::Fryed, ObjectType::Bad}, {&DonutType::Apple, ObjectType::Bad}});
  b.StinkyParticles->SetActive(true);
  b.isCuted = b.IsBaked = true;
  Dress(c, 1, {{&DonutType::CuttedDough, ObjectType::Good}, {&DonutType::LiquidCream, ObjectType::Good}});
  // The flag is cleared by hand so that the check in ExpectRolledDoughOf shows the selection
  // setting it again; left true from the start, it would prove nothing.
  c.isRolled = false;

  // No frame runs between the selection and the checks: the change has to be complete when the
  // event returns, including for the donut that was on design 1.
  Select(2);
  for (DonutProperties* d : {&a, &b, &c}) ExpectRolledDoughOf(*d, 2);
  EXPECT_FALSE(b.StinkyParticles->ActiveSelf());
  EXPECT_TRUE(b.isCuted) << "only isRolled changes";
  EXPECT_TRUE(b.IsBaked);
  EXPECT_TRUE(a.IsBad()) << "rolled dough is not a finished donut";

  // Designs are numbered 0 to 2, so 5 matches none. The donuts must keep design 2 and its look
  // instead of hiding every root.
  Select(5);
  for (DonutProperties* d : {&a, &b, &c}) ExpectRolledDoughOf(*d, 2);  // no such design: unchanged
}

TEST_F(DonutShopSelection, ADisabledDonutStopsListeningAndAnEnabledOneListensAgain) {
  DonutProperties& listening = Spawn();
  DonutProperties& away = Spawn();
  Frames(1);
  away.Owner().SetActive(false);
  EXPECT_EQ(shop_.Count(), 1u);
  Select(1);
  ExpectRolledDoughOf(listening, 1);
  // The disabled donut missed the selection of design 1 and still has index 0. It follows the shop
  // again from the next event after it is enabled, which is the selection of design 2 below.
  EXPECT_EQ(away.Index, 0);
  away.Owner().SetActive(true);
  EXPECT_EQ(shop_.Count(), 2u);
  Select(2);
  ExpectRolledDoughOf(away, 2);
  engine.Destroy(away.Owner());
  // The frame lets the destruction take place before the listeners are counted. A donut that
  // stayed in the event would be called by the next selection after it is gone.
  Frames(1);
  EXPECT_EQ(shop_.Count(), 1u) << "a destroyed donut leaves the event";
  Select(0);
  ExpectRolledDoughOf(listening, 0);
}

// ---- Design switch and presets -----------------------------------------------------------------

TEST_F(DonutModelTest, ChangeShapeLeavesOnlyTheCurrentDesignVisibleWithItsRolledDough) {
  DonutProperties& d = Spawn();
  Frames(1);
  Dress(d, 0, {{&DonutType::Dough, ObjectType::Good}});
  d.Index = 1;
  // Index was changed without touching the roots, so design 0 is still the visible one until this
  // call. The argument is Bad, yet the good rolled sheet is expected, although the layer has a bad
  // variant too.
  d.ChangeShape(ObjectType::Bad);
  for (int i = 0; i < 3; ++i) {
    const DonutType& design = d.AllObjs[static_cast<size_t>(i)];
    EXPECT_EQ(design.Parent->ActiveSelf(), i == 1);
    EXPECT_TRUE(design.Rolled.Good->ActiveSelf()) << "every design's rolled layer is left on, design " << i;
  }
  // ActiveSelf() above reads a layer's own switch, while IsShown() also takes its parents into
  // account. Design 0's rolled layer is on but lies under a hidden root, so it does not show.
  EXPECT_TRUE(IsShown(d.AllObjs[1].Rolled.Good.Get()));
  EXPECT_FALSE(IsShown(d.AllObjs[0].Rolled.Good.Get()));
  EXPECT_TRUE(d.isRolled);
}

TEST_F(DonutModelTest, ThePresetsDecorateABurntDonutWithTheirOwnToppings) {
  struct Preset {
    const char* name;
    void (DonutProperties::*apply)();
    Variants shown;
    bool colours_cream;
  };
  // The lists name only what a preset switches on by itself. Wings, and the cream of the second
  // preset, are added to the expectation in the loop below.
  const Preset presets[] = {
      {"one",
       &DonutProperties::DonutSetOne,
       {{"Fryed", ObjectType::Good}, {"Sprinkle", ObjectType::Good}, {"rainbow", ObjectType::Good},
        {"JCandy", ObjectType::Good}, {"rainbowTopping", ObjectType::Good}},
       false},
      {"two",
       &DonutProperties::DonutSetTwo,
       {{"Fryed", ObjectType::Good}, {"Lollipop", ObjectType::Good}, {"Sprinkle", ObjectType::Good},
        {"Berry", ObjectType::Good}, {"Unicorn", ObjectType::Good}},
       true},
  };
  for (const Preset& p : presets) {
    DonutProperties& d = Spawn();
    Frames(1);
    Dress(d, 2, {{&DonutType::Fryed, ObjectType::Bad}, {&DonutType::Apple, ObjectType::Bad},
                 {&DonutType::Dough, ObjectType::Good}, {&DonutType::Wings, ObjectType::Good}});
    d.StinkyParticles->SetActive(true);
    d.isRolled = true;
    // A fried look would normally give isCuted true. Holding it at false here makes any write to
    // the flag by a preset visible in the checks after the call.
    d.isCuted = false;
    d.IsBaked = true;
    ASSERT_TRUE(d.IsBad());

    (d.*p.apply)();
    Variants expected = p.shown;
    expected.emplace_back("Wings", ObjectType::Good);  // the bulk hides leave wings alone
    if (p.colours_cream) expected.emplace_back("LiquidCream", ObjectType::Good);
    Variants shown = ShownVariants(d);
    // ShownVariants() returns the layers in declaration order, whereas Wings and LiquidCream were
    // appended to the expected list at its end. Sorting both makes the comparison independent of
    // order.
    std::sort(expected.begin(), expected.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expected) << "preset " << p.name;
    EXPECT_FALSE(d.StinkyParticles->ActiveSelf());
    EXPECT_FALSE(d.IsBad()) << "preset " << p.name;
    EXPECT_TRUE(d.isRolled);
    EXPECT_FALSE(d.isCuted) << "presets leave the flags alone";
    EXPECT_TRUE(d.IsBaked);
    // The second preset colours the cream (through the colouring machine's operation, no income).
    const auto parts = d.CurrentDesign()->LiquidCream.Good->GetComponentsInChildren<engine::MeshRenderer>(true);
    // Without this check an empty list would let the loop below pass without testing a colour. The
    // first preset leaves the cream hidden, so the search has to include inactive objects.
    ASSERT_FALSE(parts.empty());
    // A part with no colour set yields -1 in each channel, which can never equal the expected
    // colour. The first preset must therefore leave every part different from it, and the second
    // must give it to every part.
    for (const engine::MeshRenderer* part : parts)
      EXPECT_EQ(part->GetPropertyBlock().FindColor("_Color").value_or(glm::vec4(-1)) ==
                    glm::vec4(211, 144, 222, 1) / 255.0f,
                p.colours_cream)
          << "preset " << p.name;
  }
}

}  // namespace
}  // namespace game::donut_test
