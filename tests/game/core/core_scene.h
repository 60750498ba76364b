// A small game scene for the game-core tests, written into a scratch content folder and loaded by
// the real content loader into a real engine: a GameManager with its screens, the touch field, a
// key bar, a sky and a catalogue of levels whose tracks are one-cube templates. Tests adjust the
// scene document before Load(), and add the parts the level flow calls when they watch those
// calls (a moving runner, the sound manager, the rating pop-up; after Load, the ads). Analytics are
// read back from the in-memory event log.
#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/core/device_clock.h"
#include "game/core/game_manager.h"
#include "game/core/register_core.h"
#include "game/register.h"
#include "game/runner/player_movement.h"
#include "monetization/core/method_invoker.h"
#include "monetization/register.h"
#include "platform/register.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/render.h"
#include "platform/engine/prefs.h"
#include "platform/engine/ui.h"
#include "platform/joystick.h"
#include "platform/register.h"
#include "platform/sim/event_log.h"
#include "support/scene_lookup.h"
#include "support/temp_dir.h"
#include "support/game_registry.h"
#include "tests/monetization/hub/hub_test_support.h"

namespace game::core_test {

using nlohmann::json;
constexpr float kFrame = 1.0f / 60.0f;

inline engine::ComponentRegistry& TestRegistry() { return testing_support::GameRegistry(); }

inline json Ref(const std::string& path) { return json{{"ref", path}}; }

// The GameManager's scene: levels L0..L(n-1) under "Levels", screens under "UI".
inline json GameScene(int levels, const std::vector<int>& difficulties = {}) {
  json level_refs = json::array();
  json level_objects = json::array();
  for (int i = 0; i < levels; ++i) {
    const std::string name = "L" + std::to_string(i);
    level_refs.push_back(Ref("Levels/" + name));
    level_objects.push_back(
        {{"name", name},
         {"children", json::array({{{"name", "Start"}, {"position", {0, 0, i}}}})},
         {"components",
          json::array({{{"type", "LevelProperties"},
                        {"Path", "templates/levels/" + name + ".json"},
                        {"difficulty", i < static_cast<int>(difficulties.size()) ? difficulties[i] : 5},
                        {"StartingPosition", Ref("Levels/" + name + "/Start")},
                        {"RoadParaColor", {0.1 * i, 0.2, 0.3, 1}},
                        {"RewardedCash", 100 + 10 * i},
                        {"skyNumber", i % 2}}})}});
  }
  auto screen = [](const char* name, bool active) {
    return json{{"name", name}, {"active", active}, {"components", json::array({{{"type", "RectTransform"}}})}};
  };
  // The touch field is a canvas of its own, so that the event system hands it the finger.
  json touch = screen("Touch", true);
  touch["components"] = json::array({{{"type", "Canvas"}},
                                     {{"type", "RectTransform"}, {"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}},
                                     {{"type", "Image"}, {"color", {1, 1, 1, 0}}},
                                     {{"type", "FixedTouchField"}}});
  json ui_children = json::array({screen("Menu", true), screen("Play", false), screen("Complete", false),
                                  screen("Fail", false), touch, screen("Upgrade", false),
                                  screen("Shop", false), screen("Gift", false), screen("Ending", false)});
  ui_children[2]["components"].push_back({{"type", "LevelComplete"}});
  ui_children.push_back(
      {{"name", "Keys"},
       {"components", json::array({{{"type", "KeyBar"}, {"keys", {Ref("UI/Keys/K0"), Ref("UI/Keys/K1"), Ref("UI/Keys/K2")}}}})},
       {"children", json::array({{{"name", "K0"}}, {{"name", "K1"}}, {{"name", "K2"}}})}});
  ui_children.push_back({{"name", "Quit"}, {"active", false}, {"components", json::array({{{"type", "ExitScreen"}}})}});
  json sky_gradients = json::array({{{"colors", {{1, 0, 0, 0}, {1, 0, 0, 1}}}}, {{"colors", {{0, 0, 1, 0}, {0, 1, 0, 1}}}}});
  return {{"objects",
           json::array(
               {{{"name", "Game"},
                 {"components",
                  json::array({{{"type", "GameManager"},
                                {"Levels", level_refs},
                                {"MainMenuScreen", Ref("UI/Menu")},
                                {"GamePlayScreen", Ref("UI/Play")},
                                {"LevelCompleteScreen", Ref("UI/Complete")},
                                {"LevelFailScreen", Ref("UI/Fail")},
                                {"TouchFeild", Ref("UI/Touch")},
                                {"Upgrading", Ref("UI/Upgrade")},
                                {"shopPanel", Ref("UI/Shop")},
                                {"RandomgiftButton", Ref("UI/Gift")},
                                {"customerEnding", Ref("UI/Ending")},
                                {"m_Keybar", Ref("UI/Keys")},
                                {"Player", Ref("Runner")},
                                {"ExitGate", Ref("Gate")},
                                {"multiEnv", Ref("Sky")},
                                {"roadTexture", "materials/road"},
                                {"roadBoundMat", "materials/road_edge"},
                                {"rangiftboxInitPos", 40.0}}})}},
                {{"name", "Levels"}, {"children", level_objects}},
                {{"name", "UI"}, {"children", ui_children}},
                {{"name", "Runner"}, {"components", json::array({{{"type", "Animator"}}})}},
                {{"name", "Gate"}, {"position", {4, 0, 8}}},
                {{"name", "Sky"},
                 {"components", json::array({{{"type", "MultiEnv"}, {"SkyMat", "materials/sky"}, {"skys", sky_gradients}}})}},
                {{"name", "EventSystem"}, {"components", json::array({{{"type", "EventSystem"}}})}}})}};
}

class CoreSceneTest : public ::testing::Test {
 protected:
  CoreSceneTest() {
    TestRegistry();
    sim::EventLog::Instance().ClearMemory();
    scene = GameScene(5);
  }
  ~CoreSceneTest() override {
    if (ads_.hub) monetization::MethodInvoker::Clear();  // the hub's delayed actions end with it
    SetDeviceClockForTesting(std::nullopt);
  }

  // Writes the content folder and loads the scene (build index 0) into the engine.
  void Load() {
    dir_.Write("build.json", R"({"scenes": ["scenes/game.json"]})");
    dir_.Write("scenes/game.json", scene.dump(1));
    for (const json& ref : scene["objects"][0]["components"][0]["Levels"]) {
      const std::string name = ref["ref"].get<std::string>().substr(std::string("Levels/").size());
      dir_.Write("templates/levels/" + name + ".json",
                 json{{"object", {{"name", "Track " + name},
                                  {"children", json::array({{{"name", "Road"}, {"scale", {4, 0.2, 40}}}})}}}}
                     .dump());
    }
    for (const char* m : {"road", "road_edge", "sky"}) dir_.Write(std::string("materials/") + m + ".json", R"({"shader": "Standard"})");
    loader_.emplace(dir_.Path(), TestRegistry());
    std::string error;
    ASSERT_TRUE(loader_->Open(&error)) << error;
    engine.SetContentSource(&*loader_);
    ASSERT_TRUE(engine.LoadSceneNow(0, &error)) << error;
  }
  // ---- The parts the level flow calls (before Load) ----
  json& SceneObject(const std::string& name) {
    for (json& o : scene["objects"])
      if (o.value("name", "") == name) return o;
    ADD_FAILURE() << "no scene object " << name;
    return scene["objects"][0];
  }
  // The runner moves: PlayerMovement on the Runner object.
  void WithRunner() {
    json& components = SceneObject("Runner")["components"];
    components.push_back({{"type", "Rigidbody"}, {"is_kinematic", true}, {"use_gravity", false}});
    components.push_back({{"type", "PlayerMovement"},
                          {"ForwordSpeed", 5},
                          {"RampWidth", 2},
                          {"rigidbody", {{"ref", "Runner"}, {"component", "Rigidbody"}}},
                          {"anim", {{"ref", "Runner"}, {"component", "Animator"}}}});
  }
  PlayerMovement& Runner() { return *Object("Runner").GetComponent<PlayerMovement>(); }
  // The sound manager with one clip for each sound the flow names: "done" (levelComplete), "fail"
  // (Fail) and "music" (BG).
  void WithSound() {
    dir_.Write("audio/clips.json",
               R"({"clips": {"done": {"length": 0.5}, "fail": {"length": 0.5}, "music": {"length": 4}}})");
    auto source = [](const char* name) {
      return json{{"name", name}, {"components", json::array({{{"type", "AudioSource"}, {"play_on_awake", false}}})}};
    };
    auto row = [](const char* type, const char* clip) { return json{{"Type", type}, {"clip", {clip}}}; };
    scene["objects"].push_back(
        {{"name", "Sound"},
         {"children", json::array({source("OneShot"), source("Music")})},
         {"components", json::array({{{"type", "SoundManager"},
                                      {"OneShotSound", Ref("Sound/OneShot")},
                                      {"BgSound", Ref("Sound/Music")},
                                      {"soundData", json::array({row("levelComplete", "done"), row("Fail", "fail"),
                                                                 row("BG", "music")})}}})}});
    engine::AudioLog::Global().Clear();
  }
  // The (clip, volume) of every sound of one kind played since WithSound.
  static std::vector<std::pair<std::string, float>> Played(engine::AudioEventKind kind) {
    std::vector<std::pair<std::string, float>> out;
    for (const engine::AudioEvent& e : engine::AudioLog::Global().Events())
      if (e.kind == kind) out.emplace_back(std::string(e.clip), e.volume);
    return out;
  }
  // The rating pop-up, hidden until the flow asks for it.
  void WithRating() {
    scene["objects"].push_back({{"name", "Rating"},
                                {"children", json::array({{{"name", "Popup"}, {"active", false}}})},
                                {"components", json::array({{{"type", "FakeRating"}, {"Popup", Ref("Rating/Popup")}}})}});
  }

  // After Load: the ads (the hub, a stand-in network and the countdown).
  void WithAds() { ads_ = monetization::test::SceneAds::Add(engine); }
  std::string ShownInterstitial() { return ads_.ShownInterstitial(engine, kFrame); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  // A finger down for one frame, then up on the next.
  void Touch() {
    engine.GetInput().QueuePointer({engine::PointerEvent::Kind::Down, {540, 900}, 0});
    Frames(1);
    engine.GetInput().QueuePointer({engine::PointerEvent::Kind::Up, {540, 900}, 0});
    Frames(1);
  }
  GameManager& Manager() {
    GameManager* gm = GameManager::Instance();
    EXPECT_NE(gm, nullptr);
    return *gm;
  }
  engine::GameObject& Object(const std::string& path) { return testing_support::FindObject(engine, path); }
  bool Active(const std::string& path) { return Object(path).ActiveSelf(); }
  LevelProperties& Level(int i) { return *Object("Levels/L" + std::to_string(i)).GetComponent<LevelProperties>(); }
  engine::Prefs& Prefs() { return engine.GetPrefs(); }

  // The JSON texts of the AppMetrica events of one name, in order.
  static std::vector<std::string> Events(const std::string& name) {
    std::vector<std::string> out;
    for (const sim::LoggedEvent& e : sim::EventLog::Instance().Find("AppMetrica", "event", name))
      out.push_back(e.Text("json"));
    return out;
  }

  // The content outlives the engine that reads it.
  testing_support::TempDir dir_;
  std::optional<engine::ContentLoader> loader_;
  json scene;
  engine::Engine engine;
  monetization::test::SceneAds ads_;
};

}  // namespace game::core_test
