// Shared pieces of the engine-core tests: components that append "Label.Hook" lines to one log,
// so that a test can assert the exact sequence of callbacks, and a fixture owning a fresh engine.
// Relies on the real Engine; nothing is mocked. Header-only because every core test file uses it.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/physics.h"

namespace engine::core_test {

using Log = std::vector<std::string>;

// The log the recorders of the running test write to (null between tests).
inline Log* g_log = nullptr;
inline void Record(std::string line) {
  if (g_log) g_log->push_back(std::move(line));
}

// Overrides only the hooks that are not per-frame steps, so the engine must not visit it per frame.
class LifecycleRecorder : public Component {
 public:
  // Label and actions for the next recorder constructed (AddComponent builds with no arguments,
  // and Awake runs inside it, before the caller could set anything).
  static inline std::string next_label;
  static inline std::function<void(LifecycleRecorder&)> next_awake;

  LifecycleRecorder() : label_(std::exchange(next_label, {})), awake_(std::exchange(next_awake, {})) {}

  std::string Label() const { return label_.empty() ? Owner().Name() : label_; }
  // An action run after the hook of that name is recorded ("Update", "OnDestroy", ...).
  void On(const std::string& hook, std::function<void()> action) { actions_[hook] = std::move(action); }
  int Count(std::string_view hook) const {
    auto it = counts_.find(std::string(hook));
    return it == counts_.end() ? 0 : it->second;
  }

  void Awake() override {
    Hook("Awake");
    if (awake_) awake_(*this);
  }
  void OnEnable() override { Hook("OnEnable"); }
  void Start() override { Hook("Start"); }
  void OnDisable() override { Hook("OnDisable"); }
  void OnDestroy() override { Hook("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Hook(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)"); }
  void OnApplicationFocus(bool focused) override { Hook(focused ? "OnApplicationFocus(true)" : "OnApplicationFocus(false)"); }

 protected:
  void Hook(const std::string& hook) {
    ++counts_[hook];
    Record(Label() + "." + hook);
    auto it = actions_.find(hook);
    if (it != actions_.end()) {
      const std::function<void()> action = it->second;  // the action may replace itself
      action();
    }
  }

 private:
  std::string label_;
  std::function<void(LifecycleRecorder&)> awake_;
  std::map<std::string, std::function<void()>> actions_;
  std::map<std::string, int> counts_;
};

// Records every hook, the per-frame steps and the trigger messages included.
class Recorder : public LifecycleRecorder {
 public:
  void FixedUpdate() override { Hook("FixedUpdate"); }
  void Update() override { Hook("Update"); }
  void LateUpdate() override { Hook("LateUpdate"); }
  void OnTriggerEnter(Collider& other) override { Hook("OnTriggerEnter(" + other.Owner().Name() + ")"); }
  void OnTriggerStay(Collider& other) override { Hook("OnTriggerStay(" + other.Owner().Name() + ")"); }
  void OnTriggerExit(Collider& other) override { Hook("OnTriggerExit(" + other.Owner().Name() + ")"); }
};

template <class T = Recorder>
T& AddRecorder(GameObject& object, std::string label = {}, std::function<void(LifecycleRecorder&)> awake = {}) {
  LifecycleRecorder::next_label = std::move(label);
  LifecycleRecorder::next_awake = std::move(awake);
  return object.AddComponent<T>();
}

// The lines of log that contain part.
inline Log Matching(const Log& log, std::string_view part) {
  Log out;
  for (const std::string& line : log)
    if (line.find(part) != std::string::npos) out.push_back(line);
  return out;
}

inline Log Without(const Log& log, std::string_view part) {
  Log out;
  for (const std::string& line : log)
    if (line.find(part) == std::string::npos) out.push_back(line);
  return out;
}

constexpr float kFrame = 1.0f / 60.0f;

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { g_log = &log; }
  ~EngineTest() override {
    // The engine's own teardown still calls hooks; they go to a log nobody reads.
    g_log = nullptr;
  }

  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
  // The log so far, which is then cleared.
  Log Take() { return std::exchange(log, {}); }

  Log log;  // before the engine: the engine's teardown writes to it
  Engine engine;
};

}  // namespace engine::core_test
