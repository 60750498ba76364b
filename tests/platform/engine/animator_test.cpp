// Animator: the ordered call record, parameters by name and by hash, and state changes from
// Play and from triggers named like states (including triggers set while the animator is off).
#include "platform/engine/animator.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace engine {
namespace {

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.BeginBatch();
    GameObject& o = engine_.CreateObject("Runner");
    anim_ = &o.AddComponent<Animator>();
    anim_->states = {"Idle", "Running", "Falling", "JumpOnWall"};
    engine_.EndBatch();
  }

  Engine engine_;
  Animator* anim_ = nullptr;
};

TEST_F(AnimatorTest, RecordsEveryCallInOrderWithItsFrame) {
  engine_.Frame(0.1f);
  anim_->SetTrigger("Running");
  anim_->SetFloat("Threshhold", 0.1f);
  engine_.Frame(0.1f);
  anim_->SetBool("Run", true);
  anim_->SetInteger("Lane", -2);
  anim_->ResetTrigger("Running");
  anim_->Play("B3", 1);

  struct Expected {
    AnimatorCallKind kind;
    const char* name;
    float value;
    int64_t frame;
  };
  const Expected expected[] = {
      {AnimatorCallKind::SetTrigger, "Running", 1, 1},   {AnimatorCallKind::SetFloat, "Threshhold", 0.1f, 1},
      {AnimatorCallKind::SetBool, "Run", 1, 2},          {AnimatorCallKind::SetInteger, "Lane", -2, 2},
      {AnimatorCallKind::ResetTrigger, "Running", 0, 2}, {AnimatorCallKind::Play, "B3", 1, 2},
  };
  ASSERT_EQ(anim_->Calls().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const AnimatorCall& c = anim_->Calls()[i];
    EXPECT_EQ(c.kind, expected[i].kind);
    EXPECT_EQ(c.name, expected[i].name);
    EXPECT_FLOAT_EQ(c.value, expected[i].value);
    EXPECT_EQ(c.frame, expected[i].frame);
    EXPECT_TRUE(c.live);
  }
  EXPECT_EQ(anim_->CurrentState(1), "B3");
  EXPECT_EQ(anim_->CurrentState(0), "Running");
}

TEST_F(AnimatorTest, TriggersNamedLikeStatesMoveThereAndOthersStaySet) {
  EXPECT_EQ(anim_->CurrentState(), "Idle");  // the first state is the entry state
  anim_->SetTrigger("Falling");
  EXPECT_EQ(anim_->CurrentState(), "Falling");
  EXPECT_FALSE(anim_->IsTriggerSet("Falling"));  // used up by the move

  anim_->SetTrigger("Catch");  // no such state: it waits, as a real controller's trigger would
  EXPECT_EQ(anim_->CurrentState(), "Falling");
  EXPECT_TRUE(anim_->IsTriggerSet("Catch"));
  anim_->ResetTrigger("Catch");
  EXPECT_FALSE(anim_->IsTriggerSet("Catch"));

  anim_->Play("Running");
  EXPECT_TRUE(anim_->IsInState("Running"));
}

TEST_F(AnimatorTest, ParametersReadBackByNameOrHash) {
  const int run = Animator::StringToHash("Run");
  anim_->SetBool(run, true);
  anim_->SetFloat("Speed", 2.5f);
  anim_->SetInteger(Animator::StringToHash("Lane"), 3);
  EXPECT_TRUE(anim_->GetBool("Run"));
  EXPECT_FLOAT_EQ(anim_->GetFloat(Animator::StringToHash("Speed")), 2.5f);
  EXPECT_EQ(anim_->GetInteger("Lane"), 3);
  // Unset parameters read as their type's zero.
  EXPECT_FALSE(anim_->GetBool("Missing"));
  EXPECT_FLOAT_EQ(anim_->GetFloat("Missing"), 0);
  EXPECT_EQ(anim_->GetInteger("Missing"), 0);

  // Calls by hash are recorded by name, and a trigger by hash still finds its state.
  EXPECT_EQ(anim_->Calls()[0].name, "Run");
  anim_->SetTrigger(Animator::StringToHash("JumpOnWall"));
  EXPECT_EQ(anim_->Calls().back().name, "JumpOnWall");
  EXPECT_EQ(anim_->CurrentState(), "JumpOnWall");
  anim_->SetTrigger(12345);  // no name hashes to this
  EXPECT_EQ(anim_->Calls().back().name, "#12345");
}

TEST_F(AnimatorTest, HashIsFnv1aSoItIsTheSameEverywhere) {
  // Published FNV-1a 32-bit values.
  EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(0x811c9dc5u));
  EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xe40c292cu));
  EXPECT_EQ(Animator::StringToHash("foobar"), static_cast<int>(0xbf9cf968u));
}

TEST_F(AnimatorTest, AnAnimatorThatIsOffRecordsButChangesStateOnlyOnceOn) {
  anim_->SetEnabled(false);
  anim_->SetTrigger("Running");
  anim_->Play("Falling");
  EXPECT_EQ(anim_->CurrentState(), "Idle");
  ASSERT_EQ(anim_->Calls().size(), 2u);
  EXPECT_FALSE(anim_->Calls()[0].live);
  EXPECT_FALSE(anim_->Calls()[1].live);
  EXPECT_TRUE(anim_->IsTriggerSet("Running"));

  anim_->SetEnabled(true);  // the waiting trigger is taken; the refused Play is not replayed
  EXPECT_EQ(anim_->CurrentState(), "Running");
  EXPECT_FALSE(anim_->IsTriggerSet("Running"));

  anim_->Owner().SetActive(false);
  anim_->SetTrigger("Falling");
  EXPECT_EQ(anim_->CurrentState(), "Running");
  anim_->Owner().SetActive(true);
  EXPECT_EQ(anim_->CurrentState(), "Falling");
}

TEST_F(AnimatorTest, EntryStateWinsOverTheFirstState) {
  engine_.BeginBatch();
  Animator& a = engine_.CreateObject("Customer").AddComponent<Animator>();
  a.states = {"Idle", "Catch"};
  a.entry_state = "Catch";
  engine_.EndBatch();
  EXPECT_EQ(a.CurrentState(), "Catch");
  Animator& bare = engine_.CreateObject("Bare").AddComponent<Animator>();
  EXPECT_EQ(bare.CurrentState(), "");
}

}  // namespace
}  // namespace engine
