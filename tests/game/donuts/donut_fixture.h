// Donuts built from the shipped donut template (content/templates/donuts/donut.json) by the real
// content loader into a real engine, with helpers to reach a design's layers by name and to show
// exactly a chosen set of layer variants. The shop is not built here: tests that follow it add a
// ShopSystem to the scene, and its selection is the stored key it keeps.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/core/register_core.h"
#include "game/donuts/donut_properties.h"
#include "game/donuts/register_donuts.h"
#include "game/track/register_track.h"
#include "game/runner/register_runner.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefs.h"
#include "platform/engine/registry.h"
#include "platform/register.h"

namespace game::donut_test {

using DonutType = DonutProperties::DonutType;
using Layer = DonutItems DonutType::*;

// The sixteen layers in declaration order.
inline const std::vector<std::pair<const char*, Layer>>& Layers() {
  static const std::vector<std::pair<const char*, Layer>> layers{
      {"Dough", &DonutType::Dough},
      {"Fryed", &DonutType::Fryed},
      {"Rolled", &DonutType::Rolled},
      {"CuttedDough", &DonutType::CuttedDough},
      {"LiquidCream", &DonutType::LiquidCream},
      {"Apple", &DonutType::Apple},
      {"Bunties", &DonutType::Bunties},
      {"Lollipop", &DonutType::Lollipop},
      {"Sprinkle", &DonutType::Sprinkle},
      {"Strawberry", &DonutType::Strawberry},
      {"Berry", &DonutType::Berry},
      {"rainbow", &DonutType::rainbow},
      {"JCandy", &DonutType::JCandy},
      {"rainbowTopping", &DonutType::rainbowTopping},
      {"Unicorn", &DonutType::Unicorn},
      {"Wings", &DonutType::Wings},
  };
  return layers;
}

// One layer variant to show.
struct Shown {
  Layer layer;
  ObjectType variant;
};

inline engine::ComponentRegistry& DonutRegistry() {
  static engine::ComponentRegistry registry;
  static bool filled = false;
  if (!filled) {
    platform::RegisterPlatformComponents(registry);
    RegisterCoreComponents(registry);
    RegisterRunnerComponents(registry);
    RegisterDonutComponents(registry);
    RegisterTrackComponents(registry);  // the donut carries its own pickup
    filled = true;
  }
  return registry;
}

class DonutModelTest : public ::testing::Test {
 protected:
  DonutModelTest() : loader_(std::filesystem::path(DONUT_SOURCE_DIR) / "content", DonutRegistry()) {
    std::string error;
    EXPECT_TRUE(loader_.Open(&error)) << error;
    engine.SetContentSource(&loader_);
  }

  DonutProperties& Spawn() {
    engine::GameObject* o = engine.Instantiate("templates/donuts/donut");
    EXPECT_NE(o, nullptr);
    DonutProperties* d = o ? o->GetComponent<DonutProperties>() : nullptr;
    EXPECT_NE(d, nullptr);
    return *d;
  }
  // Lets the donuts start (their first update).
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
  }
  // Design `index` current and its root shown (the others hidden), with exactly `shown` visible.
  static void Dress(DonutProperties& d, int index, const std::vector<Shown>& shown) {
    d.Index = index;
    for (size_t i = 0; i < d.AllObjs.size(); ++i) d.AllObjs[i].Parent->SetActive(static_cast<int>(i) == index);
    DonutType& design = d.AllObjs[static_cast<size_t>(index)];
    for (const auto& [name, layer] : Layers()) {
      if ((design.*layer).Good) (design.*layer).Good->SetActive(false);
      if ((design.*layer).Bad) (design.*layer).Bad->SetActive(false);
    }
    for (const Shown& s : shown) {
      engine::GameObject* o = s.variant == ObjectType::Bad ? (design.*s.layer).Bad.Get() : (design.*s.layer).Good.Get();
      ASSERT_NE(o, nullptr);
      o->SetActive(true);
    }
  }
  // The shown variants of the current design, as (layer name, variant) pairs.
  static std::vector<std::pair<std::string, ObjectType>> ShownVariants(const DonutProperties& d) {
    std::vector<std::pair<std::string, ObjectType>> out;
    const DonutType* design = d.CurrentDesign();
    if (!design) return out;
    for (const auto& [name, layer] : Layers()) {
      if (IsShown((design->*layer).Good.Get())) out.emplace_back(name, ObjectType::Good);
      if (IsShown((design->*layer).Bad.Get())) out.emplace_back(name, ObjectType::Bad);
    }
    return out;
  }

  engine::ContentLoader loader_;
  engine::Engine engine;
};

}  // namespace game::donut_test
