// Transforms on real game objects: local and world values under a rotated, scaled parent and
// their round trips, re-parenting with and without keeping the world pose, Euler conventions,
// path look-ups and sibling order (children and roots), and world values kept between reads
// following every kind of change above them.
#include <functional>
#include <vector>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "tests/platform/engine/engine_test_support.h"

namespace engine::core_test {
namespace {

constexpr float kTol = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Same rotation (q and -q are the same turn).
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) {
  EXPECT_NEAR(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f, 1e-5f);
}

class TransformTest : public EngineTest {
 protected:
  TransformTest() : parent(engine.CreateObject("Parent").Xform()), child(engine.CreateObject("Child", &parent).Xform()) {
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale(glm::vec3(2));
  }
  Transform& parent;
  Transform& child;
};

TEST_F(TransformTest, WorldValuesComposeThroughARotatedScaledParent) {
  child.SetLocalPosition({1, 0, 0});
  child.SetLocalEulerAngles({0, 90, 0});
  // Local +x, turned 90 degrees about y, is world -z; doubled by the parent's scale.
  ExpectNear(child.Position(), {1, 2, 1});
  ExpectNear(child.Forward(), {0, 0, -1});  // two quarter turns about y
  ExpectNear(child.LossyScale(), glm::vec3(2));
  ExpectNear(glm::vec3(child.LocalToWorld() * glm::vec4(0, 0, 1, 1)), child.TransformPoint({0, 0, 1}));
  ExpectNear(child.TransformPoint({0, 0, 1}), {1, 2, -1});

  const glm::vec3 points[] = {{0, 0, 0}, {3, -2, 7}, {-0.5f, 4, 0.25f}};
  for (const glm::vec3& p : points) {
    ExpectNear(child.InverseTransformPoint(child.TransformPoint(p)), p);
    ExpectNear(glm::vec3(child.WorldToLocal() * glm::vec4(child.TransformPoint(p), 1)), p);
    ExpectNear(child.InverseTransformDirection(child.TransformDirection(p)), p);
  }
  const glm::vec3 targets[] = {{5, 5, 5}, {-3, 0, 2}, {1, 2, 3}};
  for (const glm::vec3& world : targets) {
    child.SetPosition(world);
    ExpectNear(child.Position(), world);
    ExpectNear(parent.TransformPoint(child.LocalPosition()), world);
  }
  const glm::quat turn = QuatFromEuler({30, 45, 10});
  child.SetRotation(turn);
  ExpectSameRotation(child.Rotation(), turn);
  ExpectSameRotation(parent.Rotation() * child.LocalRotation(), turn);
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
  GameObject& loose = engine.CreateObject("Loose");
  Transform& t = loose.Xform();
  t.SetPosition({4, 0, 0});
  t.SetEulerAngles({0, 45, 0});
  t.SetLocalScale(glm::vec3(3));

  t.SetParent(&parent);  // keeps the world pose
  EXPECT_EQ(t.Parent(), &parent);
  ExpectNear(t.Position(), {4, 0, 0});
  ExpectSameRotation(t.Rotation(), QuatFromEuler({0, 45, 0}));
  ExpectNear(t.LossyScale(), glm::vec3(3));
  ExpectNear(t.LocalScale(), glm::vec3(1.5f));

  t.SetParent(nullptr);
  ExpectNear(t.Position(), {4, 0, 0});
  ExpectNear(t.LocalScale(), glm::vec3(3));

  t.SetParent(&parent, false);  // keeps the local values, so it moves in the world
  ExpectNear(t.LocalPosition(), {4, 0, 0});
  ExpectNear(t.Position(), {1, 2, 3 - 8});
  ExpectNear(t.LossyScale(), glm::vec3(6));

  // A parent below itself would make a cycle: refused.
  parent.SetParent(&t);
  EXPECT_EQ(parent.Parent(), nullptr);
  EXPECT_TRUE(t.IsChildOf(parent));
  EXPECT_FALSE(parent.IsChildOf(t));
  EXPECT_EQ(&t.Root(), &parent);
}

struct EulerCase {
  glm::vec3 degrees;
  glm::vec3 local_axis;
  glm::vec3 maps_to;
};

TEST(Euler, AnglesTurnTheAxesOfTheLeftHandedConvention) {
  // x right, y up, z forward; applied z first, then x, then y.
  const EulerCase cases[] = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw right: forward becomes +x
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch down: forward becomes -y
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll: right becomes up
      {{0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
      {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
      {{90, 90, 0}, {1, 0, 0}, {0, 0, -1}},  // pitch, then yaw: shows the order
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // roll, then yaw
      {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},   // roll, then pitch
  };
  for (const EulerCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "euler " << c.degrees.x << " " << c.degrees.y << " " << c.degrees.z);
    ExpectNear(QuatFromEuler(c.degrees) * c.local_axis, c.maps_to);
  }
}

TEST(Euler, DecompositionRoundTripsAndStaysInRange) {
  const glm::vec3 angles[] = {{10, 20, 30}, {350, 200, 5}, {45, 0, 270}, {300, 359, 1}, {0, 0, 0}, {89, 10, 10}};
  for (const glm::vec3& a : angles) {
    SCOPED_TRACE(::testing::Message() << a.x << " " << a.y << " " << a.z);
    const glm::vec3 back = EulerFromQuat(QuatFromEuler(a));
    ExpectNear(back, a, 2e-3f);
  }
  // Negative and large angles come back in [0, 360) as the same turn.
  const glm::vec3 wrapped = EulerFromQuat(QuatFromEuler({-30, 400, -90}));
  ExpectNear(wrapped, {330, 40, 270}, 2e-3f);
  // Straight up or down (gimbal lock): not the same angles, but the same rotation.
  for (const glm::vec3& a : {glm::vec3(90, 30, 20), glm::vec3(270, 10, 50)}) {
    const glm::vec3 back = EulerFromQuat(QuatFromEuler(a));
    ExpectSameRotation(QuatFromEuler(back), QuatFromEuler(a));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
}

TEST_F(TransformTest, RotateTurnsAboutOwnAxesAndLookAtFacesTheTarget) {
  Transform& t = engine.CreateObject("Turner").Xform();
  t.SetEulerAngles({0, 90, 0});
  t.Rotate({-90, 0, 0});  // about its own right axis (world -z): pitch up
  ExpectNear(t.Forward(), {0, 1, 0});

  t.SetPosition({1, 1, 1});
  t.LookAt({1, 1, 5});
  ExpectNear(t.Forward(), {0, 0, 1});
  ExpectNear(t.Up(), {0, 1, 0});
  t.LookAt({4, 5, 1});
  ExpectNear(t.Forward(), {0.6f, 0.8f, 0});
  t.LookAt({1, 9, 1});  // straight up still gives a valid rotation
  ExpectNear(t.Forward(), {0, 1, 0});
}

TEST_F(TransformTest, FindFollowsPathsOfChildNames) {
  Transform& a = engine.CreateObject("A", &child).Xform();
  Transform& b = engine.CreateObject("B", &a).Xform();
  engine.CreateObject("B", &child);  // same name elsewhere
  EXPECT_EQ(parent.Find("Child/A/B"), &b);
  EXPECT_EQ(child.Find("A"), &a);
  EXPECT_EQ(child.Find(""), &child);
  EXPECT_EQ(child.Find("A/C"), nullptr);
  EXPECT_EQ(child.Find("B")->Parent(), &child);
  EXPECT_EQ(b.Owner().Path(), "Parent/Child/A/B");
  EXPECT_EQ(engine.Find("Parent/Child/A/B"), &b.Owner());
  EXPECT_EQ(engine.Find("Child"), nullptr);  // not a root

  a.Owner().SetActive(false);
  EXPECT_EQ(engine.Find("Parent/Child/A/B"), nullptr);
  EXPECT_EQ(engine.Find("Parent/Child/A/B", true), &b.Owner());
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
  Transform& c1 = engine.CreateObject("C1", &parent).Xform();
  Transform& c2 = engine.CreateObject("C2", &parent).Xform();
  auto names = [](const Transform& t) {
    std::string s;
    for (const Transform* c : t.Children()) s += c->Owner().Name() + " ";
    return s;
  };
  EXPECT_EQ(names(parent), "Child C1 C2 ");
  EXPECT_EQ(c2.SiblingIndex(), 2u);
  c2.SetAsFirstSibling();
  EXPECT_EQ(names(parent), "C2 Child C1 ");
  child.SetAsLastSibling();
  EXPECT_EQ(names(parent), "C2 C1 Child ");
  c1.SetSiblingIndex(0);
  EXPECT_EQ(names(parent), "C1 C2 Child ");
  EXPECT_EQ(&parent.Child(2), &child);
  EXPECT_EQ(parent.ChildCount(), 3u);

  // Roots keep an order too.
  GameObject& r2 = engine.CreateObject("R2");
  EXPECT_EQ(r2.Xform().SiblingIndex(), 1u);
  r2.Xform().SetAsFirstSibling();
  EXPECT_EQ(engine.Roots().front(), &r2);
  EXPECT_EQ(parent.SiblingIndex(), 1u);
}

// A grandchild's world values are read (and kept), then something above it changes: each kind of
// change must show in the next read, exactly as a fresh derivation gives it. A change off its chain
// keeps the values, and must not hide a change above it that comes next.
TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeAbove) {
  Transform& grandchild = engine.CreateObject("Grandchild", &child).Xform();
  Transform& other = engine.CreateObject("Other").Xform();
  other.SetLocalPosition({10, 0, 0});
  child.SetLocalPosition({1, 0, 0});
  grandchild.SetLocalPosition({0, 1, 0});
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  const std::vector<Case> cases = {
      {"another object moved", [&] { other.SetLocalPosition({11, 0, 0}); }},
      {"parent local position", [&] { parent.SetLocalPosition({4, 0, 0}); }},
      {"parent local rotation", [&] { parent.SetLocalRotation(QuatFromEuler({0, 0, 90})); }},
      {"parent local euler angles", [&] { parent.SetLocalEulerAngles({45, 0, 0}); }},
      {"parent local scale", [&] { parent.SetLocalScale({1, 3, 1}); }},
      {"parent world position", [&] { parent.SetPosition({-2, 5, 1}); }},
      {"parent world rotation", [&] { parent.SetRotation(QuatFromEuler({0, 30, 0})); }},
      {"parent rotate", [&] { parent.Rotate({0, 15, 0}); }},
      {"another object turned", [&] { other.SetLocalRotation(QuatFromEuler({0, 0, 10})); }},
      {"parent look at", [&] { parent.LookAt({0, 0, 100}); }},
      {"child re-parented keeping locals", [&] { child.SetParent(&other, false); }},
      {"child re-parented keeping the world pose", [&] { child.SetParent(&parent, true); }},
      {"child made a root", [&] { child.SetParent(nullptr, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    (void)grandchild.Position();
    (void)grandchild.Rotation();
    (void)grandchild.LossyScale();
    (void)grandchild.LocalToWorld();
    c.apply();
    // The same derivation by hand, through the chain of local values.
    glm::vec3 p = grandchild.LocalPosition();
    glm::quat r = grandchild.LocalRotation();
    glm::vec3 s = grandchild.LocalScale();
    for (const Transform* t = grandchild.Parent(); t; t = t->Parent()) {
      p = t->LocalRotation() * (t->LocalScale() * p) + t->LocalPosition();
      r = t->LocalRotation() * r;
      s = t->LocalScale() * s;
    }
    ExpectNear(grandchild.Position(), p, 1e-5f);
    ExpectSameRotation(grandchild.Rotation(), r);
    ExpectNear(grandchild.LossyScale(), s, 1e-6f);
    // The matrix, as the product of the chain's local matrices.
    glm::mat4 m(1.0f);
    for (const Transform* t = &grandchild; t; t = t->Parent())
      m = glm::translate(glm::mat4(1.0f), t->LocalPosition()) * glm::mat4_cast(t->LocalRotation()) *
          glm::scale(glm::mat4(1.0f), t->LocalScale()) * m;
    const glm::mat4 kept = grandchild.LocalToWorld();
    for (int col = 0; col < 4; ++col) ExpectNear(glm::vec3(kept[col]), glm::vec3(m[col]), 1e-5f);
  }
}

}  // namespace
}  // namespace engine::core_test
