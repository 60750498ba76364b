// CashRain and CashAmountParticles on a loaded scene: drops of random cash templates above the
// rain object every whole one or two seconds while it is active, and the drift-and-resize of one
// element along its curves until it hides itself.
#include <gtest/gtest.h>

#include <set>

#include "../presentation/feedback_scene.h"
#include "game/economy/cash_amount_particles.h"
#include "game/economy/cash_rain.h"

namespace game::feedback_test {
namespace {

// Steps a scene holding one rain object and reads the drops back as that object's children, so a
// drop counts only once it is parented there. Drop times are inferred from changes in the child
// count. Hiding the rain leaves its children in place, which lets counts from before and after be
// compared. The last test needs no rain and uses the base fixture directly, checking one element
// halfway through its motion and just past the end.
class CashRainTest : public FeedbackScene {
 protected:
  void LoadRain(json cash) {
    Template("cash/note", {{"name", "Note"}});
    Template("cash/coin", {{"name", "CoinDrop"}});
    Load(json{{"objects", json::array({{{"name", "Rain"},
                                        {"position", {2, 5, 7}},
                                        {"components", json::array({{{"type", "CashRain"}, {"cash", cash}}})}}})}});
  }
  std::vector<engine::GameObject*> Drops() {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* c : Object("Rain").Xform().Children()) out.push_back(&c->Owner());
    return out;
  }
};

TEST_F(CashRainTest, DropsARandomTemplateAboveItselfEveryOneOrTwoSeconds) {
  LoadRain({"templates/cash/note", "templates/cash/coin"});
  std::vector<double> times;
  size_t seen = 0;
  // Forty seconds with gaps of at most two seconds leaves room for the 20 drops required below.
  while (engine.GetTime().time < 40) {
    engine.Frame(kFrame);
    if (Drops().size() != seen) {
      seen = Drops().size();
      times.push_back(engine.GetTime().time);
    }
  }
  const std::vector<engine::GameObject*> drops = Drops();
  ASSERT_GE(drops.size(), 20u);
  std::set<std::string> names;
  for (engine::GameObject* d : drops) {
    names.insert(d->Name());
    // The rain sits at (2, 5, 7): x is kept, y is raised by 2 and z becomes 0 instead of 7.
    EXPECT_EQ(d->Xform().Position(), glm::vec3(2, 7, 0));
  }
  EXPECT_EQ(names, (std::set<std::string>{"Note", "CoinDrop"}));
  std::set<long> gaps;
  // A drop is noticed only after a whole frame, so a gap such as 1.02 is rounded to 1; both
  // lengths must occur for the set to match.
  for (size_t i = 1; i < times.size(); ++i) gaps.insert(std::lround(times[i] - times[i - 1]));
  EXPECT_EQ(gaps, (std::set<long>{1, 2}));
  EXPECT_EQ(Get<CashRain>("Rain").RandomPos(), glm::vec3(2, 7, 0));
}

TEST_F(CashRainTest, StopsWhileHiddenAndRainsAgainWhenShown) {
  LoadRain({"templates/cash/note"});
  RunFor(3);
  const size_t before = Drops().size();
  Object("Rain").SetActive(false);
  RunFor(5);
  EXPECT_EQ(Drops().size(), before);
  Object("Rain").SetActive(true);
  RunFor(3);
  EXPECT_GT(Drops().size(), before);
}

TEST_F(CashRainTest, AnEmptyListDropsNothing) {
  LoadRain(json::array());
  RunFor(5);
  EXPECT_TRUE(Drops().empty());
  EXPECT_FALSE(Get<CashRain>("Rain").RandomCash());
}

TEST_F(FeedbackScene, CashAmountParticlesDriftsAndResizesThenHides) {
  Load(json{{"objects", json::array({{{"name", "Bill"},
                                      {"components", json::array({{{"type", "CashAmountParticles"},
                                                                   {"liveDuration", 2},
                                                                   {"Movebehariour", "linear"},
                                                                   {"Sizebehariour", "linear"},
                                                                   {"startpos", {0, 0, 0}},
                                                                   {"endpos", {4, 8, 0}},
                                                                   {"startsize", {1, 1, 1}},
                                                                   {"endsize", {3, 3, 3}}}})}}})}});
  engine::GameObject& bill = Object("Bill");
  RunFor(1);
  // Halfway through the two seconds the linear curves give x = 4 * 0.5 = 2, y = 8 * 0.5 = 4 and
  // scale 1 + 2 * 0.5 = 2; y moves twice as fast as x, hence its doubled tolerance.
  EXPECT_NEAR(bill.Xform().Position().x, 2, 0.05f);
  EXPECT_NEAR(bill.Xform().Position().y, 4, 0.1f);
  EXPECT_NEAR(bill.Xform().LocalScale().x, 2, 0.05f);
  // Brings the total to 2.05 seconds, just past the duration, after which the end values must be
  // exact.
  RunFor(1.05f);
  EXPECT_FALSE(bill.ActiveSelf());
  EXPECT_EQ(bill.Xform().Position(), glm::vec3(4, 8, 0));
  EXPECT_EQ(bill.Xform().LocalScale(), glm::vec3(3));
}

}  // namespace
}  // namespace game::feedback_test
