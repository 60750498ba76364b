// The donut line's world for its tests: the runner scene of runner_scene.h with the shipped runner
// template (its line and main donut), the shipped line cameras, a CakeThings root, a main camera
// with its brain, the sound and particle managers and six loose shipped donuts ahead on the track.
// The shipped templates, materials and audio are linked into the scratch content folder, so the
// real content loader builds exactly what ships. The donuts' pickup switch is recorded.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/donuts/donut_properties.h"
#include "game/register.h"
#include "game/runner/cake_follow.h"
#include "game/track/donut_pickable.h"
#include "game/runner/donut_reference.h"
#include "monetization/core/method_invoker.h"
#include "monetization/core/thread_dispatcher.h"
#include "monetization/register.h"
#include "platform/camera_rig.h"
#include "platform/engine/audio.h"
#include "platform/engine/physics.h"
#include "platform/sim/android_sim.h"
#include "tests/game/runner/runner_scene.h"
#include "tests/monetization/hub/hub_test_support.h"
#include "support/game_registry.h"

namespace game::runner_test {

inline constexpr int kLooseDonuts = 6;
inline constexpr float kLooseStartZ = 12.0f;

inline engine::ComponentRegistry& LineRegistry() { return testing_support::GameRegistry(); }

inline json LineScene() {
  json scene = RunnerScene();
  json& objects = scene["objects"];
  for (auto it = objects.begin(); it != objects.end(); ++it)
    if (it->value("name", "") == "Runner") {
      objects.erase(it);
      break;
    }
  objects.push_back(
      {{"template", "templates/runner/runner"},
       {"name", "Runner"},
       {"position", {kStart.x, kStart.y, kStart.z}},  // where the level starts, as in the game scene
       {"overrides",
        {{"PlayerMovement",
          {{"ForwordSpeed", 5},
           {"RampWidth", 2},
           {"MovingCamera", Ref("LineCameras/CakeCamera")},
           {"HittedHurdle", Ref("Hurdle")},
           {"Magnet", Ref("Magnet")}}},
         {"DonutLine:DonutReference",
          {{"CakeThings", Ref("CakeThings")},
           {"CakeCamera", {{"ref", "LineCameras/CakeCamera"}, {"component", "CakeFollow"}}}}}}}});
  objects.push_back({{"name", "CakeThings"}});
  objects.push_back({{"template", "templates/runner/line_cameras"},
                     {"name", "LineCameras"},
                     {"overrides", {{"CakeCamera:CakeFollow", {{"Target", Ref("Runner/DonutLine/MainCake")}}}}}});
  objects.push_back({{"name", "Main Camera"},
                     {"tag", "MainCamera"},
                     {"position", {0, 6, -8}},
                     {"components", json::array({{{"type", "Camera"}}, {{"type", "CameraBrain"}}})}});
  objects.push_back({{"template", "templates/presentation/sound_manager"}, {"name", "SoundManager"}});
  objects.push_back({{"template", "templates/presentation/particle_manager"}, {"name", "ParticleManager"}});
  for (int i = 0; i < kLooseDonuts; ++i)
    objects.push_back({{"template", "templates/donuts/donut"},
                       {"name", "Loose" + std::to_string(i)},
                       {"position", {0, 0, kLooseStartZ + 2.0f * static_cast<float>(i)}}});
  return scene;
}

using LayerVariants = std::vector<std::pair<DonutItems DonutProperties::DonutType::*, ObjectType>>;

// Layer variants of a donut's current design, shown exactly as listed (the others hidden).
inline void Dress(DonutProperties& d, const LayerVariants& shown) {
  DonutProperties::DonutType* design = d.CurrentDesign();
  ASSERT_NE(design, nullptr);
  for (DonutItems* layer :
       {&design->Dough, &design->Fryed, &design->Rolled, &design->CuttedDough, &design->LiquidCream,
        &design->Apple, &design->Bunties, &design->Lollipop, &design->Sprinkle, &design->Strawberry,
        &design->Berry, &design->rainbow, &design->JCandy, &design->rainbowTopping, &design->Unicorn,
        &design->Wings}) {
    if (layer->Good) layer->Good->SetActive(false);
    if (layer->Bad) layer->Bad->SetActive(false);
  }
  for (const auto& [layer, variant] : shown) {
    engine::GameObject* o = (design->*layer).GetObj(variant);
    ASSERT_NE(o, nullptr);
    o->SetActive(true);
  }
}

// The variant of the layer is shown on the donut's current design.
inline bool Shows(const DonutProperties& d, DonutItems DonutProperties::DonutType::* layer, ObjectType variant) {
  const DonutProperties::DonutType* design = d.CurrentDesign();
  if (!design) return false;
  const DonutItems& items = design->*layer;
  return IsShown(variant == ObjectType::Bad ? items.Bad.Get() : items.Good.Get());
}

class LineSceneTest : public RunnerSceneTest {
 protected:
  LineSceneTest() {
    LineRegistry();
    monetization::test::FreshRemoteAndConnectivity();
    monetization::MethodInvoker::Clear();
    monetization::ThreadDispatcher().ExecuteEvents();
    engine::AudioLog::Global().Clear();
    sim::ClearVibratorCalls();
    scene = LineScene();
  }
  ~LineSceneTest() override {
    monetization::MethodInvoker::Clear();
    engine::AudioLog::Global().Clear();
  }

  void LoadLine() {
    const std::filesystem::path content = std::filesystem::path(DONUT_SOURCE_DIR) / "content";
    for (const char* shared : {"materials", "audio", "textures", "templates/donuts", "templates/runner",
                               "templates/presentation", "templates/economy", "templates/monetization"}) {
      const std::filesystem::path link = dir_.Path() / shared;
      std::filesystem::create_directories(link.parent_path());
      std::filesystem::create_directory_symlink(content / shared, link);
    }
    dir_.Write("build.json", R"({"scenes": ["scenes/game.json"]})");
    dir_.Write("scenes/game.json", scene.dump(1));
    dir_.Write("templates/levels/L0.json", R"({"object": {"name": "Track"}})");
    loader_.emplace(dir_.Path(), LineRegistry());
    std::string error;
    ASSERT_TRUE(loader_->Open(&error)) << error;
    engine.SetContentSource(&*loader_);
    ASSERT_TRUE(engine.LoadSceneNow(0, &error)) << error;
    runner_ = engine.Find("Runner")->GetComponent<PlayerMovement>();
    ASSERT_NE(runner_, nullptr);
    line_ = engine.Find("Runner/DonutLine")->GetComponent<DonutReference>();
    ASSERT_NE(line_, nullptr);
    ASSERT_EQ(Runner().Line(), line_);
    for (int i = 0; i < kLooseDonuts; ++i) {
      auto* d = Object("Loose" + std::to_string(i)).GetComponent<DonutProperties>();
      ASSERT_NE(d, nullptr);
      loose_.push_back(d);
      // Its own pickup (shipped donuts have none), of a type the line never sets, so that each
      // switch between joinable and inert shows.
      engine::GameObject& pickup = engine.CreateObject("Pickup", &d->Xform());
      pickup.AddComponent<DonutPickable>().PickType = kUnswitched;
      d->pickableCake = &pickup;
    }
    Frames(1);  // the level set-up and every donut's start
  }

  static constexpr DonutPickable::DonutPickableType kUnswitched = DonutPickable::DonutPickableType::Roll;
  // The type of the donut's own pickup: IncreaseDonut when the line made it joinable, None inert.
  static DonutPickable::DonutPickableType PickupType(const DonutProperties& d) {
    return d.pickableCake->GetComponent<DonutPickable>()->PickType;
  }
  // Every loose donut's pickup back to the type the line never sets.
  void UnswitchPickups() {
    for (DonutProperties* d : loose_) d->pickableCake->GetComponent<DonutPickable>()->PickType = kUnswitched;
  }

  DonutReference& Line() { return *line_; }
  DonutProperties& Main() { return *line_->mainCakeProperty; }
  // The loose donuts by number, wherever they have been moved in the hierarchy since.
  DonutProperties& Loose(int i) { return *loose_.at(static_cast<size_t>(i)); }
  // The first n loose donuts joined, in order.
  void Join(int n) {
    for (int i = 0; i < n; ++i) Line().IncreaseMold(Loose(i));
  }
  std::vector<DonutProperties*> Followers() {
    std::vector<DonutProperties*> out;
    for (const auto& d : Line().AllObjsToFollow) out.push_back(d.Get());
    return out;
  }
  glm::vec3 Pos(DonutProperties& d) { return d.Xform().Position(); }

  // Vibrator pulses since the last clear, in milliseconds.
  static std::vector<int64_t> Pulses() {
    std::vector<int64_t> out;
    for (const auto& call : sim::VibratorCalls()) out.push_back(call.milliseconds);
    return out;
  }

  DonutReference* line_ = nullptr;
  std::vector<DonutProperties*> loose_;
};

}  // namespace game::runner_test
