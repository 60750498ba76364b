// The final customer on the shipped finish template: each reaction's props, animator trigger and
// length before the level completes or fails by the failure flag, the reaction panel's countdown
// with its default reaction, and the panel's buttons.
#include <gtest/gtest.h>

#include <regex>

#include "platform/engine/persistent_call.h"
#include "platform/engine/render.h"
#include "platform/engine/ui_button.h"
#include "tests/game/ending/ending_scene.h"

namespace game::ending_test {
namespace {

// Plays the final customer's reactions without running the line there: the main cake is set down
// on the last ramp and the ending's methods are started directly. A reaction fires an animator
// trigger, may show a prop, and after its length ends the level by the failure flag. It can be
// started by a direct call, by a panel button or by the countdown running out. The checks step
// game time to just before and just after an expected moment, so a changed delay in the ending
// shows up here.
class ReactionsTest : public EndingSceneTest {
 protected:
  void SetUp() override {
    LoadEnding();
    MakeGood(Main());
    // Where the last ramp leaves the main cake before the customer reacts.
    engine::Transform& rest = Object("Finish/LastRamp/DeliveryCakePos").Xform();
    // Parenting with the world pose kept leaves the cake's size and rotation as they were, and the
    // next line then moves only its position onto the rest point.
    Main().Xform().SetParent(&rest, /*keep_world=*/true);
    Main().Xform().SetPosition(rest.Position());
  }
};

struct ReactionCase {
  const char* name;
  // A member pointer lets one test body start any of the reactions.
  void (CustomerEndingRef::*start)();
  float seconds;  // until the level ends
  const char* trigger;
  const char* prop;  // shown by the reaction
};

// The lengths are part of what is tested: the level must still be open 0.1 s before the given time
// and closed 0.1 s after it. For the dance that means no outcome at 3.9 s and one at 4.1 s.
const ReactionCase kReactions[] = {
    {"dance", &CustomerEndingRef::Dance, 4.0f, "dance", "Finish/Heart"},
    {"yell", &CustomerEndingRef::Yell, 5.0f, "Yell", "Finish/Flame"},
    {"eat", &CustomerEndingRef::Eat, 4.0f, "Eat", "Finish/EatCakeSplat"},
    {"cake on face", &CustomerEndingRef::CakeOnFace, 6.3f, "CakeOnFace", "Finish/FaceSplat"},
    {"gift", &CustomerEndingRef::GiftBox, 5.0f, "Gift", "Finish/GiftBox"},
    {"throw", &CustomerEndingRef::Throw, 6.0f, "Throw", ""},
};

// Pairs each reaction with the failure flag clear and set, since the same animation must be able
// to end either way.
class ReactionOutcome : public ReactionsTest,
                        public ::testing::WithParamInterface<std::tuple<ReactionCase, bool>> {};

TEST_P(ReactionOutcome, EndsTheLevelByTheFailureFlagAfterItsLength) {
  const auto& [c, failed] = GetParam();
  Gm().canLvlFailed = failed;
  (Ending().*c.start)();
  Seconds(c.seconds - 0.1f);
  EXPECT_TRUE(Outcomes().empty()) << "still reacting";
  if (*c.prop) {
    EXPECT_TRUE(Object(c.prop).ActiveSelf()) << c.prop;
  }
  if (*c.trigger) {
    EXPECT_EQ(Triggers(FinalCustomer()), std::vector<std::string>{c.trigger});
  }
  Seconds(0.2f);
  const std::string expected = failed ? R"({"LVL_1":{"Fail":"FinishAnim"}})" : R"({"LVL_1":"Complete"})";
  EXPECT_EQ(Outcomes(), std::vector<std::string>{expected});
  (Ending().*c.start)();
  Ending().Dance();
  // Seven seconds outlast the longest reaction, 6.3 s, so a restarted one would have had time to
  // log a second outcome.
  Seconds(7);
  EXPECT_EQ(Outcomes().size(), 1u) << "one reaction, one ending";
}

INSTANTIATE_TEST_SUITE_P(All, ReactionOutcome, ::testing::Combine(::testing::ValuesIn(kReactions), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<ReactionOutcome::ParamType>& p) {
                           std::string n = std::string(std::get<0>(p.param).name) +
                                           (std::get<1>(p.param) ? "_failed" : "_clear");
                           // Test names may not contain spaces, so "cake on face" becomes
                           // "cake_on_face_failed" or "cake_on_face_clear".
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST_F(ReactionsTest, TheCakeOnFaceBringsTheSecondCustomerAndMovesTheCakeAndCamera) {
  Ending().CakeOnFace();
  Seconds(1.2f);
  EXPECT_TRUE(Object("Finish/SecondCustomer").ActiveSelf());
  EXPECT_NEAR(glm::length(Main().Xform().Position() - Object("Finish/BangPoint").Xform().Position()), 0, 1e-3);
  EXPECT_NEAR(Object("Finish/CustomerCamera").Xform().Position().x, 0.31f, 1e-4);
  Seconds(1.5f);
  EXPECT_EQ(Triggers(*Object("Finish/SecondCustomer").GetComponent<engine::Animator>()),
            std::vector<std::string>{"HeadDown"});
  EXPECT_FALSE(Object("Finish/FaceSplat").ActiveSelf()) << "1.8 s after the push";
  // This brings the total to 4.6 s. The push was seen by 2.7 s and the splat follows 1.8 s later,
  // so it is due by 4.5 s, well before the reaction ends at 6.3 s.
  Seconds(1.9f);
  EXPECT_TRUE(Object("Finish/FaceSplat").ActiveSelf());
}

TEST_F(ReactionsTest, TheThrowTintsTheFullScreenSplatWithTheCreamAndHidesItAtTheEnd) {
  const DonutProperties::DonutType* design = Main().CurrentDesign();
  ASSERT_NE(design, nullptr);
  // Read before the throw starts, as the colour the splat must take from the cake's own cream.
  const glm::vec4 cream =
      design->LiquidCream.Good->GetComponentInChildren<engine::MeshRenderer>(true)->EffectiveColor();
  Ending().Throw();
  // The steps add up to 2.9 s, which leaves 0.2 s of margin for the splat to appear. The later
  // wait reaches 6.1 s, just past the reaction's 6 s.
  Seconds(3.1f);  // 1 s wait, 1.2 s lift, 0.7 s throw
  EXPECT_TRUE(Object("Canvas/Splat").ActiveSelf());
  EXPECT_EQ(Object("Canvas/Splat").GetComponent<engine::Image>()->color, cream);
  EXPECT_NEAR(glm::length(Main().Xform().Position() - Object("Finish/ThrowPoint").Xform().Position()), 0, 1e-3);
  Seconds(3.0f);
  EXPECT_FALSE(Object("Canvas/Splat").ActiveSelf());
  EXPECT_EQ(Outcomes().size(), 1u);
}

// Keeps the cake's quality and the failure flag apart, because they decide different things: the
// cake picks the default reaction, while the flag picks the button set and the outcome.
struct TimeoutCase {
  const char* name;
  bool main_bad;
  bool failed;
  const char* trigger;
  const char* panel;  // the button set shown
  float seconds;      // of the reaction
  const char* outcome;
};

class CountdownTimeout : public ReactionsTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(CountdownTimeout, PlaysTheMainCakesDefaultReactionAndTheFlagDecides) {
  const TimeoutCase& c = GetParam();
  c.main_bad ? MakeBad(Main()) : MakeGood(Main());
  Gm().canLvlFailed = c.failed;
  // Started as a coroutine on the ending itself, so its waits advance with the stepped time.
  Ending().StartRoutine(Ending().OnLastCustomer());
  Seconds(1.9f);
  EXPECT_FALSE(Object("Canvas/EndingAnim").ActiveSelf()) << "the panel comes 2 s after the cake";
  Seconds(0.2f);
  ASSERT_TRUE(Object("Canvas/EndingAnim").ActiveSelf());
  EXPECT_TRUE(Object(std::string("Canvas/EndingAnim/") + c.panel).ActiveSelf());
  EXPECT_TRUE(Object("Canvas/EndingAnim/Timer").ActiveSelf());
  const std::regex format(R"(\d\.\d{3} sec)");
  // Above the five seconds the countdown starts from, so the first reading passes the check that
  // time is falling.
  float last = 6;
  for (int second = 0; second < 4; ++second) {
    Seconds(1);
    const std::string text = Object("Canvas/EndingAnim/TimerText").GetComponent<engine::Text>()->text;
    EXPECT_TRUE(std::regex_match(text, format)) << text;
    // Parses the leading number and ignores the unit. The first reading comes about 3.1 s in, with
    // the panel up since 2 s, so roughly 3.9 s are left and the timer image is about 0.78 full.
    const float left = std::stof(text);
    EXPECT_LT(left, last);
    EXPECT_NEAR(Object("Canvas/EndingAnim/Timer").GetComponent<engine::Image>()->FillAmount(), left / 5, 0.01f);
    last = left;
  }
  EXPECT_TRUE(Triggers(FinalCustomer()).empty()) << "no reaction before the timeout";
  // Moves from about 6.1 s to 7.2 s, past the timeout at 7 s: two seconds of waiting and five of
  // countdown.
  Seconds(1.1f);
  EXPECT_FALSE(Object("Canvas/EndingAnim").ActiveSelf()) << "hidden on timeout";
  EXPECT_EQ(Triggers(FinalCustomer()), std::vector<std::string>{c.trigger});
  EXPECT_TRUE(Ending().Reacting());
  Seconds(c.seconds + 0.1f);
  EXPECT_EQ(Outcomes(), std::vector<std::string>{c.outcome});
}

// The middle case is the telling one: a good cake still gets the dance, but with the flag set the
// panel shows the bad buttons and the level fails.
INSTANTIATE_TEST_SUITE_P(
    All, CountdownTimeout,
    ::testing::Values(TimeoutCase{"good_cake", false, false, "dance", "Good", 4, R"({"LVL_1":"Complete"})"},
                      TimeoutCase{"good_cake_flag_set", false, true, "dance", "Bad", 4,
                                  R"({"LVL_1":{"Fail":"FinishAnim"}})"},
                      TimeoutCase{"bad_cake", true, true, "Yell", "Bad", 5, R"({"LVL_1":{"Fail":"FinishAnim"}})"}),
    [](const ::testing::TestParamInfo<TimeoutCase>& p) { return std::string(p.param.name); });

TEST_F(ReactionsTest, AReactionButtonHidesThePanelAndNoDefaultFollows) {
  Ending().StartRoutine(Ending().OnLastCustomer());
  Seconds(2.1f);
  ASSERT_TRUE(Object("Canvas/EndingAnim/Good").ActiveSelf());
  // Runs the button's shipped handlers directly, with no pointer involved. The panel must be
  // hidden at once, as no frame passes before the check.
  engine::InvokeAll(Object("Canvas/EndingAnim/Good/Eat").GetComponent<engine::Button>()->on_click);
  EXPECT_FALSE(Object("Canvas/EndingAnim").ActiveSelf());
  // Long enough for both the four-second reaction and what was left of the countdown, so a default
  // dance would have added a second trigger.
  Seconds(6);
  EXPECT_EQ(Triggers(FinalCustomer()), std::vector<std::string>{"Eat"}) << "the countdown stopped with the panel";
  EXPECT_EQ(Outcomes(), std::vector<std::string>{R"({"LVL_1":"Complete"})"});
}

}  // namespace
}  // namespace game::ending_test
