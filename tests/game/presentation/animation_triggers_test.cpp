// The animation triggers on a loaded UI scene: AnimationHandler's four animations (when enabled and
// from calls), looping, completion calls and the reset on disable; AnimationControll's state play
// and delayed event; PlayAnimation's numbered state.
#include <gtest/gtest.h>

#include "feedback_scene.h"
#include "game/presentation/animation_controll.h"
#include "game/presentation/animation_handler.h"
#include "game/presentation/play_animation.h"
#include "platform/engine/animator.h"
#include "platform/engine/ui.h"

namespace game::feedback_test {
namespace {

using Type = AnimationHandler::AnimationType;

// Builds a call list with one entry, which the loader binds to the CallCounter on the named
// object. The component and method names must match those TestRegistry registers. Both fixtures
// below put it in the event under test, so Calls() tells how often that event was raised.
json HitCall(const std::string& counter) {
  return json::array({{{"target", Ref(counter)}, {"component", "CallCounter"}, {"method", "Hit"}}});
}

// Each test follows the same order: LoadElement, any change to the hidden element, then
// SetActive(true). The activation is what starts a play-on-awake animation, so whatever should
// influence it has to be set before.
class AnimationHandlerTest : public FeedbackScene {
 protected:
  // UI/Panel/Element carries the handler and is loaded hidden, so its type can be chosen first.
  void LoadElement(Type type, bool play_on_awake, bool loop = false) {
    // The half-second linear run gives the expected values: after 0.25 s the progress is 0.25 /
    // 0.5 = 0.5, and at 0.55 s the animation is over.
    json element{{"name", "Element"},
                 {"active", false},
                 {"position", {0, 0, 0}},
                 {"components",
                  json::array({{{"type", "RectTransform"}, {"anchored_position", {30, 40}}},
                               {{"type", "CanvasGroup"}},
                               {{"type", "AnimationHandler"},
                                {"time", 0.5},
                                {"Loop", loop},
                                {"PlayOnAwake", play_on_awake},
                                {"curve", "linear"},
                                {"canvasGroup", Ref("UI/Panel/Element")},
                                {"rect", Ref("UI/Panel/Element")},
                                {"callBack", HitCall("Counter")}}})}};
    // Panel stands between the canvas and the element because closing hides the element's parent.
    // That way the parent's flag and the element's own can be checked apart.
    json ui{{"name", "UI"},
            {"components", json::array({{{"type", "Canvas"}, {"scale_with_screen_size", false}}})},
            {"children", json::array({{{"name", "Panel"},
                                       {"components", json::array({{{"type", "RectTransform"}}})},
                                       {"children", json::array({element})}}})}};
    // Counter is a root object outside UI, so it stays active and keeps counting when the element
    // or its panel is hidden.
    Load(json{{"objects", json::array({ui, {{"name", "Counter"}, {"components", json::array({{{"type", "CallCounter"}}})}}})}});
    Frames(1);
    Handler().type = type;
  }
  AnimationHandler& Handler() { return Get<AnimationHandler>("UI/Panel/Element"); }
  engine::GameObject& Element() { return Object("UI/Panel/Element"); }
  float Scale() { return Element().Xform().LocalScale().x; }
  float Alpha() { return Get<engine::CanvasGroup>("UI/Panel/Element").alpha; }
  int Calls() { return Get<CallCounter>("Counter").calls; }
};

TEST_F(AnimationHandlerTest, EnterGrowsFromNothingWhenShownThenRaisesItsCallsOnce) {
  LoadElement(Type::Enter, true);
  // A starting scale that is neither 0 nor 1 proves that the zero read next was written by the
  // handler and not left from loading.
  Element().Xform().SetLocalScale(glm::vec3(0.7f));
  Element().SetActive(true);  // created: scale zero, then the grow starts
  // No frame has run since SetActive, so the reset happens within the activation itself.
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  RunFor(0.25f);
  // One 1/60 s frame moves the scale by about 0.033, so the tolerance of 0.05 allows for one and a
  // half frames of drift.
  EXPECT_NEAR(Scale(), 0.5f, 0.05f);
  EXPECT_EQ(Calls(), 0);
  RunFor(0.3f);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_EQ(Calls(), 1);
  // Another full second would expose a completion call that is repeated on later frames.
  RunFor(1);
  EXPECT_EQ(Calls(), 1);
}

TEST_F(AnimationHandlerTest, FadeBringsTheGroupInFromTransparent) {
  LoadElement(Type::Fade, true);
  Element().SetActive(true);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  RunFor(0.6f);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);  // only Enter touches the scale
  EXPECT_EQ(Calls(), 1);
}

TEST_F(AnimationHandlerTest, CloseDoesNothingWhenShownButShrinksAndHidesItsParentWhenCalled) {
  LoadElement(Type::Close, true);
  Element().SetActive(true);
  RunFor(1);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_EQ(Calls(), 0);

  // Here CloseOnly still raises callBack when it ends, unlike the AnimationControll method of the
  // same name, which leaves its event out.
  Handler().CloseOnly();
  RunFor(0.25f);
  EXPECT_NEAR(Scale(), 0.5f, 0.05f);
  // The panel has to stay active during the shrink, since hiding it early would cut the animation
  // off.
  EXPECT_TRUE(Object("UI/Panel").ActiveSelf());
  RunFor(0.3f);
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  EXPECT_EQ(Calls(), 1);
  EXPECT_FALSE(Object("UI/Panel").ActiveSelf());
  // Only the parent's flag is cleared. The element is out of sight through its parent, yet its own
  // flag stays set.
  EXPECT_TRUE(Element().ActiveSelf());
}

TEST_F(AnimationHandlerTest, ArrowJumpsToItsWorldPointThenRisesFourUnits) {
  LoadElement(Type::UpgradingArrow, false);
  Element().SetActive(true);
  Frames(1);
  engine::RectTransform& rect = Get<engine::RectTransform>("UI/Panel/Element");
  // The world point is copied before the call, because Arrow overwrites the anchored position and
  // a later reading would give the moved one.
  const glm::vec3 world = rect.Xform().Position();
  Handler().Arrow();
  EXPECT_EQ(rect.anchored_position, glm::vec2(world.x, world.y));
  RunFor(0.6f);
  EXPECT_FLOAT_EQ(rect.anchored_position.x, world.x);
  // Only y changes during the rise. The x value stays at the point the arrow jumped to.
  EXPECT_FLOAT_EQ(rect.anchored_position.y, world.y + 4);
  EXPECT_EQ(Calls(), 1);
}

TEST_F(AnimationHandlerTest, ALoopRestartsEachCycleAndNeverCompletes) {
  LoadElement(Type::Enter, true, /*loop=*/true);
  Element().SetActive(true);
  RunFor(0.25f);
  const float first = Scale();
  RunFor(1.0f);  // two cycles later, at the same point of the cycle
  EXPECT_NEAR(Scale(), first, 0.05f);
  // The comparison with the first reading would also pass if both were stuck at 0 or 1, so these
  // bounds require a scale in mid-cycle.
  EXPECT_GT(Scale(), 0.2f);
  EXPECT_LT(Scale(), 0.8f);
  // Two full cycles have ended by 1.25 s, so a call raised at each cycle's end would show here.
  EXPECT_EQ(Calls(), 0);
}

TEST_F(AnimationHandlerTest, HidingMidwayResetsAndStopsTheAnimation) {
  LoadElement(Type::Enter, true, /*loop=*/true);
  Element().SetActive(true);
  // The scale is about 0.6 by now, so the zero after hiding can only come from the reset.
  RunFor(0.3f);
  Element().SetActive(false);
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  RunFor(0.3f);
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  // Shown again, one grow runs from the start (a left-over loop would run beside it).
  Element().SetActive(true);
  RunFor(0.25f);
  EXPECT_NEAR(Scale(), 0.5f, 0.05f);
}

class AnimationControllTest : public FeedbackScene {
 protected:
  // Puts the button, animator and control on one object whose references point back to itself. It
  // may be called repeatedly in a test: each call loads the scene afresh, with a new Counter at
  // zero.
  void LoadButton(const std::string& anim) {
    json button{{"name", "Button"},
                {"components",
                 json::array({{{"type", "RectTransform"}},
                              {{"type", "Button"}},
                              {{"type", "Animator"}, {"states", {"Idle", "Close", "Pressed"}}},
                              {{"type", "AnimationControll"},
                               {"btn", Ref("UI/Button")},
                               {"animator", Ref("UI/Button")},
                               {"Anim", anim},
                               {"OnDelayClick", HitCall("Counter")}}})}};
    json ui{{"name", "UI"}, {"components", json::array({{{"type", "Canvas"}}})}, {"children", json::array({button})}};
    Load(json{{"objects", json::array({ui, {{"name", "Counter"}, {"components", json::array({{{"type", "CallCounter"}}})}}})}});
    Frames(1);
  }
  engine::Animator& Anim() { return Get<engine::Animator>("UI/Button"); }
  int Calls() { return Get<CallCounter>("Counter").calls; }
};

TEST_F(AnimationControllTest, AClickPlaysTheNamedStateAndRaisesTheEventAfterTheDelay) {
  for (const std::string state : {"Close", "Pressed"}) {
    SCOPED_TRACE(state);
    LoadButton(state);
    // Raising the button's own event, instead of calling OnClick on the control, also covers the
    // control's subscription to its btn.
    Get<engine::Button>("UI/Button").OnClick().Invoke();
    EXPECT_EQ(Anim().CurrentState(), state);
    // 15 frames, short of the 18 that the delay takes.
    RunFor(0.25f);
    EXPECT_EQ(Calls(), 0);
    RunFor(0.06f);  // the default 0.3 s
    EXPECT_EQ(Calls(), 1);
  }
}

TEST_F(AnimationControllTest, CloseOnlyPlaysTheStateWithoutTheEvent) {
  LoadButton("Close");
  Get<AnimationControll>("UI/Button").CloseOnly();
  EXPECT_EQ(Anim().CurrentState(), "Close");
  // More than three times the delay, so a pending event would have been raised by now.
  RunFor(1);
  EXPECT_EQ(Calls(), 0);
}

TEST_F(AnimationControllTest, DisablingBeforeTheDelayCancelsTheEvent) {
  LoadButton("Pressed");
  auto& control = Get<AnimationControll>("UI/Button");
  control.OnClick();
  RunFor(0.1f);
  // Only the component is disabled. Its object stays active, so the cancelling cannot depend on
  // the object being hidden.
  control.SetEnabled(false);
  RunFor(1);
  EXPECT_EQ(Calls(), 0);
}

TEST_F(FeedbackScene, PlayAnimationPlaysTheNumberedStateOnStartAndOnAnimate) {
  Load(json{{"objects", json::array({{{"name", "Chef"},
                                      {"components", json::array({{{"type", "Animator"}},
                                                                  {{"type", "PlayAnimation"}, {"animNo", 3}}})}},
                                     {{"name", "Bare"},
                                      {"components", json::array({{{"type", "PlayAnimation"}, {"animNo", 1}}})}}})}});
  Frames(1);
  auto& anim = Get<engine::Animator>("Chef");
  EXPECT_EQ(anim.CurrentState(), "B3");
  // Moves the animator off B3, so the last check cannot pass on a state left from the start.
  anim.Play("Idle");
  auto& play = Get<PlayAnimation>("Chef");
  // The number is read at each Animate call, not kept from the start: 12 gives the state "B12".
  play.animNo = 12;
  play.Animate();
  EXPECT_EQ(anim.CurrentState(), "B12");
  Get<PlayAnimation>("Bare").Animate();  // no animator: nothing to play
}

}  // namespace
}  // namespace game::feedback_test
