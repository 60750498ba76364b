// Scene-wide type queries (Engine::FindObjectsOfType) kept between hierarchy changes: after each
// kind of change the answer must equal a fresh walk of the roots, in the same order, for a derived
// type, its base and with inactive objects included.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "tests/platform/engine/engine_test_support.h"

namespace engine::core_test {
namespace {

// Builds a small fixed tree of marked objects, changes it step by step and, after each step,
// compares the engine's type query with a direct walk of the roots. Walk gives the reference
// answer, and ExpectSameAsWalk compares it with and without inactive objects. The changes act on
// one shared engine and build on each other, so their order matters. SpecialMarker derives from
// Marker, so a query for the base type must also return the derived components.
struct Marker : Component {};
struct SpecialMarker final : Marker {};

// What a walk of every root finds, the order the queries promise.
template <class T>
std::vector<T*> Walk(const Engine& engine, bool include_inactive) {
  std::vector<T*> out;
  for (GameObject* r : engine.Roots())
    for (T* t : r->GetComponentsInChildren<T>(include_inactive)) out.push_back(t);
  return out;
}

// The vectors hold pointers, so equality demands the same component instances in the same order,
// not just as many of them.
template <class T>
void ExpectSameAsWalk(const Engine& engine) {
  for (bool inactive : {false, true}) {
    SCOPED_TRACE(inactive ? "inactive included" : "active only");
    EXPECT_EQ(engine.FindObjectsOfType<T>(inactive), Walk<T>(engine, inactive));
  }
}

class ObjectQueriesTest : public EngineTest {
 protected:
  // Each root and its three children carry one marker apiece, which makes twelve Marker matches,
  // three of them SpecialMarker on A1, B1 and C1.
  ObjectQueriesTest() {
    for (const char* name : {"A", "B", "C"}) {
      GameObject& root = engine.CreateObject(name);
      root.AddComponent<Marker>();
      for (int i = 0; i < 3; ++i) {
        GameObject& child = engine.CreateObject(std::string(name) + std::to_string(i), &root.Xform());
        if (i == 1) child.AddComponent<SpecialMarker>();
        else child.AddComponent<Marker>();
      }
    }
    engine.Frame(kDt);
  }
  // The path must name an object that exists at that moment, because the result is dereferenced.
  // Inactive objects have to be found too: one case looks up A after the case before it switched A
  // off.
  GameObject& Get(const std::string& path) { return *engine.Find(path, true); }
  static constexpr float kDt = 1.0f / 60.0f;
};

TEST_F(ObjectQueriesTest, AnswersFollowEveryKindOfHierarchyChange) {
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  // Paths reflect the earlier cases: C0 is reached as C/C0 until it becomes a root, and as plain
  // C0 after that.
  const std::vector<Case> cases = {
      {"an object made with a component", [&] { engine.CreateObject("D", &Get("B").Xform()).AddComponent<SpecialMarker>(); }},
      {"a component added to an object", [&] { Get("C/C0").AddComponent<SpecialMarker>(); }},
      {"an object switched off", [&] { Get("A").SetActive(false); }},
      {"an object switched on again", [&] { Get("A").SetActive(true); }},
      {"a component asked to be destroyed (same frame)", [&] { engine.Destroy(*Get("B/B1").GetComponent<SpecialMarker>()); }},
      {"the frame that destroys it", [&] { engine.Frame(kDt); }},
      {"an object asked to be destroyed", [&] { engine.Destroy(Get("C/C2")); }},
      {"the frame that destroys the object", [&] { engine.Frame(kDt); }},
      {"a child moved under another root", [&] { Get("A/A1").Xform().SetParent(&Get("C").Xform()); }},
      {"a child made a root", [&] { Get("C/C0").Xform().SetParent(nullptr); }},
      {"a root moved under a child", [&] { Get("C0").Xform().SetParent(&Get("B/B0").Xform()); }},
      {"a sibling moved first", [&] { Get("B/B2").Xform().SetAsFirstSibling(); }},
      {"a root moved last", [&] { Get("A").Xform().SetAsLastSibling(); }},
      {"a subtree destroyed at once", [&] {
         // Request and frame share one case here, so the comparison sees only the finished
         // removal. By now the subtree also holds D and C0, added by earlier cases.
         engine.Destroy(Get("B"));
         engine.Frame(kDt);
       }},
  };
  ExpectSameAsWalk<Marker>(engine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Asked before the change too, so that a kept answer is what the change must refresh.
    (void)engine.FindObjectsOfType<Marker>();
    (void)engine.FindObjectsOfType<SpecialMarker>();
    c.apply();
    ExpectSameAsWalk<Marker>(engine);
    ExpectSameAsWalk<SpecialMarker>(engine);
  }
  // A1, moved under C, and C1 still carry a SpecialMarker, so the last comparisons were not
  // between empty lists.
  EXPECT_FALSE(engine.FindObjectsOfType<SpecialMarker>().empty()) << "the cases leave something to find";
}

TEST_F(ObjectQueriesTest, AFirstQueryOfANewTypeIsRightAfterOthersWereKept) {
  (void)engine.FindObjectsOfType<SpecialMarker>();
  // A plain Marker is no SpecialMarker, so this changes nothing in the answer already asked for,
  // yet the first Marker query below must include it.
  engine.CreateObject("E").AddComponent<Marker>();
  (void)engine.FindObjectsOfType<SpecialMarker>();
  ExpectSameAsWalk<Marker>(engine);
  ExpectSameAsWalk<Component>(engine);
}

}  // namespace
}  // namespace engine::core_test
