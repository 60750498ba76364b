// A scratch content folder loaded by the real content loader into a real engine, for the
// presentation and cash-display tests: a scene document and templates the test writes (or copies
// from the shipped content), the synthesised clips, and every game type registered. Process-wide
// state these parts share (audio log, vibrator record, the counters' shared values)
// is reset around each test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "game/core/register_core.h"
#include "game/economy/register_economy.h"
#include "game/economy/ui_update.h"
#include "game/presentation/register_presentation.h"
#include "platform/engine/audio.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/register.h"
#include "platform/sim/android_sim.h"
#include "support/scene_lookup.h"
#include "support/temp_dir.h"

namespace game::feedback_test {

using nlohmann::json;
constexpr float kFrame = 1.0f / 60.0f;

// Counts the content-set calls that reach it (callBack, OnDelayClick).
class CallCounter final : public engine::Component {
 public:
  int calls = 0;
  void Hit() { ++calls; }
};

inline engine::ComponentRegistry& TestRegistry() {
  static engine::ComponentRegistry registry;
  static bool filled = false;
  if (!filled) {
    platform::RegisterPlatformComponents(registry);
    RegisterCoreComponents(registry);
    RegisterPresentationComponents(registry);
    RegisterEconomyComponents(registry);
    registry.Component<CallCounter>("CallCounter").Method("Hit", &CallCounter::Hit);
    filled = true;
  }
  return registry;
}

inline json Ref(const std::string& path) { return json{{"ref", path}}; }

// The shipped content folder.
inline std::filesystem::path ShippedContent() { return std::filesystem::path(DONUT_SOURCE_DIR) / "content"; }

inline json ReadJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str(), nullptr, false);
}

// Process-wide state of the parts under test, back to a fresh start.
inline void ResetSharedState() {
  engine::AudioLog::Global().Clear();
  engine::AudioClips::Global().Clear();
  sim::ClearVibratorCalls();
  UIUpdate::oldvalue = 0;
  UIUpdate::newValue = 0;
}

class FeedbackScene : public ::testing::Test {
 protected:
  FeedbackScene() { ResetSharedState(); }
  ~FeedbackScene() override { ResetSharedState(); }

  // A template at "templates/<name>" made of one object.
  void Template(const std::string& name, const json& object) {
    dir_.Write("templates/" + name + ".json", json{{"object", object}}.dump(1));
  }
  // A shipped template copied under the same resource path.
  void ShippedTemplate(const std::string& name) {
    const json doc = ReadJsonFile(ShippedContent() / "templates" / (name + ".json"));
    ASSERT_TRUE(doc.is_object()) << name;
    dir_.Write("templates/" + name + ".json", doc.dump(1));
  }
  // A shipped file copied under the same path.
  void ShippedFile(const std::string& relative) {
    const json doc = ReadJsonFile(ShippedContent() / relative);
    ASSERT_TRUE(doc.is_object()) << relative;
    dir_.Write(relative, doc.dump(1));
  }
  void Clips(const json& clips) { dir_.Write("audio/clips.json", json{{"clips", clips}}.dump()); }

  // Writes the scenes (build indices in order) and loads the first into the engine.
  void LoadScenes(const std::vector<json>& scenes) {
    json build = json::array();
    for (size_t i = 0; i < scenes.size(); ++i) {
      const std::string file = "scenes/s" + std::to_string(i) + ".json";
      dir_.Write(file, scenes[i].dump(1));
      build.push_back(file);
    }
    dir_.Write("build.json", json{{"scenes", build}}.dump());
    loader_.emplace(dir_.Path(), TestRegistry());
    std::string error;
    ASSERT_TRUE(loader_->Open(&error)) << error;
    engine.SetContentSource(&*loader_);
    ASSERT_TRUE(engine.LoadSceneNow(0, &error)) << error;
  }
  void Load(const json& scene) { LoadScenes({scene}); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  // Frames until at least `seconds` of scaled time have passed.
  void RunFor(float seconds) {
    const double until = engine.GetTime().time + seconds - 1e-6;
    while (engine.GetTime().time < until) engine.Frame(kFrame);
  }
  engine::GameObject& Object(const std::string& path) { return testing_support::FindObject(engine, path); }
  template <class T>
  T& Get(const std::string& path) {
    return testing_support::FindComponent<T>(engine, path);
  }

  // The content outlives the engine that reads it.
  testing_support::TempDir dir_;
  std::optional<engine::ContentLoader> loader_;
  engine::Engine engine;
};

}  // namespace game::feedback_test
