// The customers' faces on the shipped finish: each reaction of the final customer shows its own
// face, a ramp's customer shows what it made of the cake it caught, and one still waiting looks idle.
#include <gtest/gtest.h>

#include "platform/engine/render.h"
#include "tests/game/ending/ending_scene.h"

namespace game::ending_test {
namespace {

class FacesTest : public EndingSceneTest {
 protected:
  std::string Face(const std::string& customer) {
    const auto* head = Object("Finish/" + customer + "/Head").GetComponent<engine::MeshRenderer>();
    return head && !head->materials.empty() ? head->materials[0].Path() : "";
  }
};

struct FaceCase {
  const char* name;
  void (CustomerEndingRef::*start)();
  const char* face;
};

const FaceCase kFaces[] = {
    {"dance", &CustomerEndingRef::Dance, "materials/face_happy"},
    {"yell", &CustomerEndingRef::Yell, "materials/face_yelling"},
    {"eat", &CustomerEndingRef::Eat, "materials/face_yum"},
    {"cake on face", &CustomerEndingRef::CakeOnFace, "materials/face_hurt"},
    {"gift", &CustomerEndingRef::GiftBox, "materials/face_love"},
    {"throw", &CustomerEndingRef::Throw, "materials/face_disgusted"},
};

class ReactionFace : public FacesTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(ReactionFace, TheFinalCustomerShowsTheReactionsFace) {
  const FaceCase& c = GetParam();
  LoadEnding();
  MakeGood(Main());
  // Where the last ramp leaves the main cake before the customer reacts.
  engine::Transform& rest = Object("Finish/LastRamp/DeliveryCakePos").Xform();
  Main().Xform().SetParent(&rest, /*keep_world=*/true);
  Main().Xform().SetPosition(rest.Position());
  Frames(2);
  EXPECT_EQ(Face("LastRamp/Customer"), "materials/face_idle") << "waiting";
  (Ending().*c.start)();
  // Every reaction has reached its trigger by then and none has ended the level.
  Seconds(3);
  EXPECT_TRUE(Outcomes().empty());
  EXPECT_EQ(Face("LastRamp/Customer"), c.face);
  for (int i = 0; i < kOrdinaryRamps; ++i)
    EXPECT_EQ(Face("Ramp" + std::to_string(i) + "/Customer"), "materials/face_idle") << "no cake for ramp " << i;
}

INSTANTIATE_TEST_SUITE_P(Reactions, ReactionFace, ::testing::ValuesIn(kFaces),
                         [](const ::testing::TestParamInfo<FaceCase>& p) {
                           std::string name = p.param.name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

TEST_F(FacesTest, TheOneBesideTheCakeInTheFaceLooksScared) {
  LoadEnding();
  MakeGood(Main());
  Ending().CakeOnFace();
  Seconds(3);
  EXPECT_EQ(Face("SecondCustomer"), "materials/face_scared");
}

TEST_F(FacesTest, ARampsCustomerIsDisgustedByABadCakeAndPleasedByAGoodOne) {
  LoadEnding();
  BuildLine(2, {1});  // the front donut (joined last) is bad: the first ramp gets it
  RunToFinish();
  Object("Canvas/CakeUpgrade").SetActive(false);
  Ending().OnEndingStart();
  RunToOutcome(12.5f);
  ASSERT_TRUE(RampAt(0).IsBadCake());
  EXPECT_EQ(Face("Ramp0/Customer"), "materials/face_disgusted");
  EXPECT_EQ(Face("Ramp1/Customer"), "materials/face_yum");
  EXPECT_EQ(Face("LastRamp/Customer"), "materials/face_idle") << "the last customer got nothing";
}

}  // namespace
}  // namespace game::ending_test
