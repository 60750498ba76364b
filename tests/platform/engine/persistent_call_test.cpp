// Content-set button calls: resolved and checked at load, run on click in order after code
// listeners, and harmless once their target is gone.
#include "platform/engine/persistent_call.h"

#include <gtest/gtest.h>

#include "platform/engine/content_loader.h"
#include "platform/engine/event_system.h"
#include "platform/engine/registry.h"
#include "platform/engine/ui.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

// Sends button calls written in JSON through a real load and a real click. Each test hands a list
// of calls to Load, which writes a one-scene content set around it, opens that set and loads scene
// 0; Click then runs a frame and clicks the button by its path. The target component reports what
// it hears through a static log pointer, which SetUp aims at the fixture's vector before anything
// can be called. Load returns the error text, so an empty string means success.
struct Counter : Component {
  static inline std::vector<std::string>* log = nullptr;
  void Bump() { log->push_back("Bump"); }
  void Add(int n) { log->push_back("Add " + std::to_string(n)); }
  void Say(std::string s) { log->push_back("Say " + s); }
};

class PersistentCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineComponents(registry_);
    registry_.Component<Counter>("Counter").Method("Bump", &Counter::Bump).Method("Add", &Counter::Add).Method("Say", &Counter::Say);
    Counter::log = &log_;
    dir_.Write("build.json", R"({"scenes": ["scenes/a.json"]})");
  }
  std::string Load(const std::string& calls) {
    // The text of calls is spliced in as it stands, so it has to be a complete JSON array. Logic
    // and Panel are there as targets for the refs.
    dir_.Write("scenes/a.json", R"({"objects": [
      {"name": "Logic", "components": [{"type": "Counter"}]},
      {"name": "Panel"},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "EventSystem"}], "children": [
        {"name": "Go", "components": [{"type": "RectTransform", "size_delta": [200, 100]}, {"type": "Image"},
          {"type": "Button", "on_click": )" + calls + R"(}]}]}]})");
    loader_ = std::make_unique<ContentLoader>(dir_.Path(), registry_);
    std::string error;
    // An error can come from opening the set or from loading the scene. When opening fails, the
    // engine is never handed this loader.
    if (!loader_->Open(&error)) return error;
    engine_.SetContentSource(loader_.get());
    engine_.LoadSceneNow(0, &error);
    return error;
  }
  void Click() {
    // Running the frame first also puts a whole frame between a test's Destroy and the click.
    engine_.Frame(1.0f / 60);
    // A failed assertion here leaves only Click, not the calling test.
    ASSERT_NE(EventSystem::Current(), nullptr);
    EventSystem::Current()->ClickPath("Canvas/Go");
  }

  testing_support::TempDir dir_;
  ComponentRegistry registry_;
  Engine engine_;
  std::unique_ptr<ContentLoader> loader_;
  std::vector<std::string> log_;
};

TEST_F(PersistentCallTest, ClickRunsTheCallsInOrderAfterCodeListeners) {
  // The four calls cover no argument, a whole number, a string and a bool. The last one targets
  // the GameObject itself instead of one of its components.
  ASSERT_EQ(Load(R"([{"target": {"ref": "Logic"}, "component": "Counter", "method": "Bump"},
                    {"target": {"ref": "Logic"}, "component": "Counter", "method": "Add", "arg": 3},
                    {"target": {"ref": "Logic"}, "component": "Counter", "method": "Say", "arg": "hi"},
                    {"target": {"ref": "Panel"}, "component": "GameObject", "method": "SetActive", "arg": false}])"),
            "");
  // The listener is added after the content calls were set up by the load, yet "code" must come
  // first in the log: the order goes by kind of listener, not by time of adding.
  engine_.Find("Canvas/Go")->GetComponent<Button>()->AddListener([this] { log_.push_back("code"); });
  Click();
  EXPECT_EQ(log_, (std::vector<std::string>{"code", "Bump", "Add 3", "Say hi"}));
  EXPECT_EQ(engine_.Find("Panel"), nullptr);  // switched off
}

TEST_F(PersistentCallTest, ADestroyedTargetIsSkipped) {
  ASSERT_EQ(Load(R"([{"target": {"ref": "Logic"}, "component": "Counter", "method": "Bump"}])"), "");
  engine_.Destroy(*engine_.Find("Logic"));
  Click();
  EXPECT_TRUE(log_.empty());
}

TEST_F(PersistentCallTest, BadCallsAreContentErrors) {
  // Each pair holds a list with one call in it and a phrase that the load error must contain.
  const std::pair<const char*, const char*> cases[] = {
      {R"([{"target": {"ref": "Logic"}, "component": "Counter", "method": "Explode"}])", "no method \"Explode\""},
      {R"([{"target": {"ref": "Logic"}, "component": "Nope", "method": "Bump"}])", "unknown component type"},
      {R"([{"target": {"ref": "Logic"}, "component": "Counter", "method": "Add", "arg": "x"}])", "whole number"},
      {R"([{"target": {"ref": "Logic"}, "component": "Counter", "method": "Bump", "arg": 1}])", "no argument"},
      {R"([{"target": {"ref": "Panel"}, "component": "Counter", "method": "Bump"}])", "has no Counter"},
      {R"([{"target": {"ref": "Gone"}, "component": "Counter", "method": "Bump"}])", "Gone"},
      {R"([{"target": {"ref": "Panel"}, "component": "GameObject", "method": "Destroy"}])", "SetActive"},
      {R"([{"component": "Counter", "method": "Bump"}])", "a call is"},
  };
  for (const auto& [calls, expected] : cases) {
    const std::string error = Load(calls);
    EXPECT_NE(error.find(expected), std::string::npos) << calls << "\n" << error;
    // The error must also say where the call stands: object path, component and field, and the
    // zero-based place in the list, here 0.
    EXPECT_NE(error.find("Canvas/Go: Button.on_click[0]"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
