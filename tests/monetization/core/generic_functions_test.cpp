// Scene-tree utilities on real engine objects.
#include "monetization/core/generic_functions.h"

#include "tests/monetization/monetization_test_support.h"

namespace monetization::test {
namespace {

// Exercises the tree searches and the message broadcast of GenericFunctions on a small object tree
// that the fixture rebuilds for each test. The searches compare object pointers, so both the set
// and the order of the results are checked. For broadcasts, a component type first registers a
// message name with RegisterMessage; Pinged then counts the calls it receives, while Marker only
// serves to select objects by component name.
class Pinged : public engine::Component {
 public:
  void Ping() { ++pings; }
  int pings = 0;
};
// Registered under a message nobody sends here, so that CallFunction can look for "Marker" while
// the message "Ping" lands on Pinged.
class Marker : public engine::Component {
 public:
  void Unused() {}
};

class GenericFunctionsTest : public PackageTest {
 protected:
  // root
  //   a (untagged)
  //     a1 "Coin"
  //       a1x "Coin"
  //   b "Coin"
  //   c (inactive)
  //     c1 "Coin"
  void SetUp() override {
    PackageTest::SetUp();
    root_ = &eng_.CreateObject("root");
    a_ = &Child(*root_, "a", "");
    a1_ = &Child(*a_, "a1", "Coin");
    a1x_ = &Child(*a1_, "a1x", "Coin");
    b_ = &Child(*root_, "b", "Coin");
    c_ = &Child(*root_, "c", "");
    c1_ = &Child(*c_, "c1", "Coin");
    // Deactivated last, with c1 already below it. The tag search still finds c1, whereas a
    // broadcast skips it.
    c_->SetActive(false);
  }
  engine::GameObject& Child(engine::GameObject& parent, const char* name, const char* tag) {
    engine::GameObject& obj = eng_.CreateObject(name, &parent.Xform());
    if (*tag) obj.SetTag(tag);
    return obj;
  }

  engine::GameObject *root_, *a_, *a1_, *a1x_, *b_, *c_, *c1_;
};

TEST_F(GenericFunctionsTest, ChildsAreTheDirectChildrenInOrder) {
  EXPECT_EQ(GenericFunctions::GetChilds(*root_), (std::vector<engine::GameObject*>{a_, b_, c_}));
  EXPECT_TRUE(GenericFunctions::GetChilds(*b_).empty());
}

TEST_F(GenericFunctionsTest, TagSearchIsDepthFirstChildBeforeItsDescendants) {
  // The result includes c1, so inactive subtrees are searched too, and a1x comes before b because
  // a1's subtree is finished first.
  EXPECT_EQ(GenericFunctions::FindObjectsWithTagInChildren(*root_, "Coin"),
            (std::vector<engine::GameObject*>{a1_, a1x_, b_, c1_}));
  EXPECT_EQ(GenericFunctions::FindObjectWithTagInChildren(*root_, "Coin"), a1_);
  // The parent itself is not searched.
  EXPECT_EQ(GenericFunctions::FindObjectWithTagInChildren(*a1_, "Coin"), a1x_);
}

TEST_F(GenericFunctionsTest, FindsATaggedGrandchildWhenNoChildCarriesTheTag) {
  EXPECT_EQ(GenericFunctions::FindObjectWithTagInChildren(*a_, "Coin"), a1_);
  // With a1 retagged, the search has to go on below a child that does not match.
  a1_->SetTag("Untagged");
  EXPECT_EQ(GenericFunctions::FindObjectWithTagInChildren(*a_, "Coin"), a1x_);
}

TEST_F(GenericFunctionsTest, MissingTagGivesNullAndALogLine) {
  EXPECT_EQ(GenericFunctions::FindObjectWithTagInChildren(*root_, "Gem"), nullptr);
  // The single-object search logs its miss. The count is read before the list search runs, so it
  // covers the first call alone.
  const auto lines = Lines("monetization");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message, "Child with Tag Not Found");
  EXPECT_TRUE(GenericFunctions::FindObjectsWithTagInChildren(*root_, "Gem").empty());
}

TEST_F(GenericFunctionsTest, CallFunctionBroadcastsToTheNamedComponentsObjectAndChildren) {
  GenericFunctions::RegisterMessage<Pinged>("Pinged", "Ping", &Pinged::Ping);
  auto& on_a = a_->AddComponent<Pinged>();
  auto& on_a1 = a1_->AddComponent<Pinged>();
  auto& on_b = b_->AddComponent<Pinged>();
  auto& on_c1 = c1_->AddComponent<Pinged>();
  a_->AddComponent<Marker>();
  GenericFunctions::RegisterMessage<Marker>("Marker", "Unused", &Marker::Unused);

  // a has the Marker: a and a1 get the message; b has none; c's subtree is inactive.
  GenericFunctions::CallFunction({a_, b_, nullptr}, "Marker", "Ping");
  // The component name picks the starting object and the message then goes down its tree, which is
  // how a1 is pinged without having a Marker. The null entry in the list is skipped.
  EXPECT_EQ(on_a.pings, 1);
  EXPECT_EQ(on_a1.pings, 1);
  EXPECT_EQ(on_b.pings, 0);
  // The return value counts the receivers: a, a1 and b make 3, and c1 is left out because its
  // parent is inactive.
  EXPECT_EQ(GenericFunctions::BroadcastMessage(*root_, "Ping"), 3);
  EXPECT_EQ(on_c1.pings, 0);
  EXPECT_EQ(GenericFunctions::BroadcastMessage(*root_, "NoSuchMessage"), 0);
}

}  // namespace
}  // namespace monetization::test
