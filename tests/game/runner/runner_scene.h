// A small game scene for the runner tests, written into a scratch content folder and loaded by
// the real content loader into a real engine: a GameManager with one level whose start position
// is off the origin, a screen-wide touch field on a canvas with its event system, and a runner
// (PlayerMovement with a kinematic body, a moving camera, hands and a hurdle marker). Frames are
// one physics step long (0.02 s), so every frame runs exactly one steering step. Fingers are
// queued as raw pointer events, as a front end would.
#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/core/game_manager.h"
#include "game/core/register_core.h"
#include "game/donuts/register_donuts.h"
#include "game/gameplay.h"
#include "game/runner/fixed_touch_field.h"
#include "game/runner/player_movement.h"
#include "game/runner/register_runner.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/register.h"
#include "platform/sim/event_log.h"
#include "support/scene_lookup.h"
#include "support/temp_dir.h"

namespace game::runner_test {

using nlohmann::json;
constexpr float kStep = 0.02f;
inline const glm::vec3 kStart{0.5f, 0.5f, 3.0f};

inline engine::ComponentRegistry& RunnerRegistry() {
  static engine::ComponentRegistry registry;
  static bool filled = false;
  if (!filled) {
    platform::RegisterPlatformComponents(registry);
    RegisterCoreComponents(registry);
    RegisterRunnerComponents(registry);
    RegisterDonutComponents(registry);
    filled = true;
  }
  return registry;
}

inline json Ref(const std::string& path) { return json{{"ref", path}}; }

inline json StretchRect() {
  return {{"type", "RectTransform"}, {"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size_delta", {0, 0}}};
}

inline json RunnerScene() {
  json level = {{"name", "L0"},
                {"children", json::array({{{"name", "Start"}, {"position", {kStart.x, kStart.y, kStart.z}}}})},
                {"components", json::array({{{"type", "LevelProperties"},
                                             {"Path", "templates/levels/L0"},
                                             {"StartingPosition", Ref("Levels/L0/Start")}}})}};
  json canvas = {
      {"name", "Canvas"},
      {"components", json::array({{{"type", "Canvas"}}})},
      {"children",
       json::array({{{"name", "Touch"},
                     {"components", json::array({StretchRect(), {{"type", "Image"}, {"color", {1, 1, 1, 0}}},
                                                 {{"type", "FixedTouchField"}}})}},
                    {{"name", "Menu"}, {"components", json::array({StretchRect()})}},
                    {{"name", "Play"}, {"active", false}, {"components", json::array({StretchRect()})}}})}};
  json runner = {
      {"name", "Runner"},
      {"components",
       json::array({{{"type", "Rigidbody"}, {"is_kinematic", true}, {"use_gravity", false}},
                    {{"type", "Animator"}, {"states", {"Idle", "Falling", "JumpOnWall"}}},
                    {{"type", "PlayerMovement"},
                     {"ForwordSpeed", 5},
                     {"RampWidth", 2},
                     {"rigidbody", {{"ref", "Runner"}, {"component", "Rigidbody"}}},
                     {"anim", {{"ref", "Runner"}, {"component", "Animator"}}},
                     {"MovingCamera", Ref("Runner/Camera")},
                     {"Hands", Ref("Hands")},
                     {"HittedHurdle", Ref("Hurdle")},
                     {"Magnet", Ref("Magnet")}}})},
      {"children", json::array({{{"name", "Camera"}, {"active", false}}})}};
  return {{"objects",
           json::array({{{"name", "Game"},
                         {"components", json::array({{{"type", "GameManager"},
                                                      {"Levels", json::array({Ref("Levels/L0")})},
                                                      {"Player", Ref("Runner")},
                                                      {"TouchFeild", Ref("Canvas/Touch")},
                                                      {"MainMenuScreen", Ref("Canvas/Menu")},
                                                      {"GamePlayScreen", Ref("Canvas/Play")}}})}},
                        {{"name", "Levels"}, {"children", json::array({level})}},
                        {{"name", "EventSystem"}, {"components", json::array({{{"type", "EventSystem"}}})}},
                        canvas,
                        runner,
                        {{"name", "Hands"}, {"position", {0, 0, -5}}},
                        {{"name", "Hurdle"}},
                        {{"name", "Magnet"}}})}};
}

class RunnerSceneTest : public ::testing::Test {
 protected:
  RunnerSceneTest() {
    ConnectGameplay();  // the package's ad countdown holds this scene's runner, as at start-up
    sim::EventLog::Instance().ClearMemory();
    scene = RunnerScene();
  }

  void Load() {
    dir_.Write("build.json", R"({"scenes": ["scenes/game.json"]})");
    dir_.Write("scenes/game.json", scene.dump(1));
    dir_.Write("templates/levels/L0.json", R"({"object": {"name": "Track"}})");
    loader_.emplace(dir_.Path(), RunnerRegistry());
    std::string error;
    ASSERT_TRUE(loader_->Open(&error)) << error;
    engine.SetContentSource(&*loader_);
    ASSERT_TRUE(engine.LoadSceneNow(0, &error)) << error;
    runner_ = engine.Find("Runner")->GetComponent<PlayerMovement>();
    ASSERT_NE(runner_, nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kStep);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kStep + 0.5f)); }

  // Raw pointer events in pixels, applied at the start of the next frame.
  void Down(float x, float y = 600) { engine.GetInput().QueuePointer({engine::PointerEvent::Kind::Down, {x, y}, 0}); }
  void Move(float x, float y = 600) { engine.GetInput().QueuePointer({engine::PointerEvent::Kind::Move, {x, y}, 0}); }
  void Up(float x, float y = 600) { engine.GetInput().QueuePointer({engine::PointerEvent::Kind::Up, {x, y}, 0}); }
  // A finger put down and held: the level starts and the runner is moving once this returns.
  float PressAndStart(float x = 540) {
    Down(x);
    Frames(2);
    EXPECT_TRUE(FixedTouchField::Pressed);
    EXPECT_FALSE(Runner().TempStop) << "the first touch starts the run";
    return x;
  }
  // Drags by dx pixels per frame for n frames from x; returns where the finger ends.
  float Drag(float x, float dx, int n) {
    for (int i = 0; i < n; ++i) {
      x += dx;
      Move(x);
      Frames(1);
    }
    return x;
  }
  float Width() { return static_cast<float>(engine.GetScreen().width); }

  PlayerMovement& Runner() { return *runner_; }
  engine::GameObject& Object(const std::string& path) { return testing_support::FindObject(engine, path); }
  glm::vec3 RunnerPosition() { return Runner().Xform().Position(); }

  testing_support::TempDir dir_;
  std::optional<engine::ContentLoader> loader_;
  json scene;
  engine::Engine engine{engine::EngineConfig{1, kStep}};
  PlayerMovement* runner_ = nullptr;
};

}  // namespace game::runner_test
