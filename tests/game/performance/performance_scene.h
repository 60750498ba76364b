// A scratch content folder for the device-performance tests and a fixture that boots a fresh
// engine as a given device: scene 0 holds the performance object (init + PerformanceHandler, as
// the splash does), scene 1 a duplicate of it, scene 2 init alone, scene 3 an OptmizeOnLowEnd with
// a decoration and a material. Analytics are read back from the in-memory event log.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/performance/performance_handler.h"
#include "game/performance/register_performance.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/sim/event_log.h"
#include "support/temp_dir.h"

namespace game::performance_test {

constexpr float kFrame = 1.0f / 60.0f;

enum Scene { kPerformanceScene = 0, kDuplicateScene = 1, kInitOnlyScene = 2, kLowEndScene = 3 };

inline engine::ComponentRegistry& TestRegistry() {
  static engine::ComponentRegistry registry;
  static bool filled = false;
  if (!filled) {
    RegisterPerformanceComponents(registry);
    filled = true;
  }
  return registry;
}

// The content every case here uses.
inline void WriteContent(const testing_support::TempDir& dir) {
  dir.Write("build.json", R"({"scenes": ["scenes/splash.json", "scenes/next.json", "scenes/init.json",
                                          "scenes/low_end.json"]})");
  dir.Write("templates/perf.json", R"({"object": {"name": "Perf", "components": [
      {"type": "init", "shaderVar": ["materials/warm"]}, {"type": "PerformanceHandler"}]}})");
  dir.Write("scenes/splash.json", R"({"objects": [{"template": "templates/perf", "name": "PerformanceHandler"},
                                                  {"name": "Marker"}]})");
  dir.Write("scenes/next.json", R"({"objects": [{"template": "templates/perf", "name": "PerformanceHandler"}]})");
  dir.Write("scenes/init.json",
            R"({"objects": [{"name": "Init", "components": [{"type": "init", "shaderVar": ["materials/warm"]}]}]})");
  dir.Write("scenes/low_end.json", R"({"objects": [{"name": "Deco"}, {"name": "Kept"},
      {"name": "Swap", "components": [{"type": "OptmizeOnLowEnd", "objToDisable": [{"ref": "Deco"}],
                                       "materials": ["materials/candy"]}]}]})");
  for (const char* m : {"warm", "candy", "loose", "held"})
    dir.Write(std::string("materials/") + m + ".json", R"({"shader": "Standard"})");
}

struct TestDevice {
  int memory_mb = 4096;
  float battery_level = 0.8f;
  engine::BatteryStatus battery_status = engine::BatteryStatus::Discharging;
  std::string model = "Phone";
};

class PerformanceTest : public ::testing::Test {
 protected:
  PerformanceTest() {
    sim::EventLog::Instance().ClearMemory();
    WriteContent(dir_);
  }
  ~PerformanceTest() override {
    engine_.reset();
    loader_.reset();
  }

  // Ends the previous engine (its handler with it, as a quit does) and loads `scene` into a new
  // one that pretends to be `device` on a 1080 x 1920 screen. No frame has run yet.
  engine::Engine& Boot(const TestDevice& device, Scene scene = kPerformanceScene) {
    engine_.reset();
    loader_.reset();
    sim::EventLog::Instance().ClearMemory();
    engine_ = std::make_unique<engine::Engine>();
    engine::Device& d = engine_->GetDevice();
    d.system_memory_mb = device.memory_mb;
    d.battery_level = device.battery_level;
    d.battery_status = device.battery_status;
    d.model = device.model;
    engine_->GetScreen().width = 1080;
    engine_->GetScreen().height = 1920;
    loader_.emplace(dir_.Path(), TestRegistry());
    std::string error;
    EXPECT_TRUE(loader_->Open(&error)) << error;
    engine_->SetContentSource(&*loader_);
    EXPECT_TRUE(engine_->LoadSceneNow(scene, &error)) << error;
    return *engine_;
  }
  engine::Engine& Boot(int memory_mb, Scene scene = kPerformanceScene) {
    TestDevice device;
    device.memory_mb = memory_mb;
    return Boot(device, scene);
  }
  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) engine_->Frame(dt);
  }
  engine::Engine& Eng() { return *engine_; }
  engine::Screen& Screen() { return engine_->GetScreen(); }
  engine::Device& Device() { return engine_->GetDevice(); }

  // The JSON texts of the AppMetrica "Extras" events, in order.
  static std::vector<std::string> Extras() {
    std::vector<std::string> out;
    for (const sim::LoggedEvent& e : sim::EventLog::Instance().Find("AppMetrica", "event", "Extras"))
      out.push_back(e.Text("json"));
    return out;
  }
  // Only those of the low-memory report.
  static std::vector<std::string> LowMemoryEvents() {
    std::vector<std::string> out;
    for (const std::string& e : Extras())
      if (e.rfind(R"({"LowMemory":)", 0) == 0) out.push_back(e);
    return out;
  }
  static std::string LowMemoryJson(const std::string& category, const std::string& target, const std::string& model_gb) {
    return R"({"LowMemory":{")" + category + R"(":{")" + target + R"(":")" + model_gb + R"("}}})";
  }

  testing_support::TempDir dir_;
  // The content outlives the engine that reads it.
  std::optional<engine::ContentLoader> loader_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace game::performance_test
