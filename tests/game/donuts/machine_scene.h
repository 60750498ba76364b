// The machines' world for their tests, from the shipped content by the real loader into a real
// engine: the sound and particle managers, a camera and the cash-label pool, the runner and one
// shipped donut away from the origin. A recorder watches every frame for what the operations
// request: newly shown cash labels, machine bursts (plays of the PickMachine effect), one-shot
// sounds, and the donut's pop, hop, dip and turn.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "donut_fixture.h"
#include "game/donuts/donut_properties.h"
#include "game/economy/cash_anim.h"
#include "game/presentation/particle_manager.h"
#include "game/presentation/sound_manager.h"
#include "game/register.h"
#include "game/runner/player_movement.h"
#include "monetization/register.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/content_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/particles.h"
#include "platform/engine/prefs.h"
#include "platform/engine/registry.h"
#include "platform/engine/ui_canvas.h"
#include "platform/register.h"
#include "support/game_registry.h"

namespace game::machine_test {

using donut_test::DonutType;
using donut_test::Layer;
using donut_test::Layers;
using donut_test::Shown;
using Variants = std::vector<std::pair<std::string, ObjectType>>;

constexpr float kFrame = 1.0f / 60.0f;
constexpr ObjectType G = ObjectType::Good;
constexpr ObjectType B = ObjectType::Bad;

inline engine::ComponentRegistry& MachineRegistry() { return testing_support::GameRegistry(); }

// Process-wide state of the parts involved, back to a fresh start.
inline void ResetMachineSharedState() {
  engine::AudioLog::Global().Clear();
  engine::AudioClips::Global().Clear();
}

struct CashLabel {
  std::string text;
  glm::vec4 color;
};

// What one run of frames observed.
struct Burst {
  glm::vec3 at;      // where the effect played
  glm::vec3 target;  // where the object it should play at was then
};

struct Observed {
  std::vector<CashLabel> labels;
  std::vector<Burst> bursts;
  float max_pop = 0;      // largest growth of the donut's scale over its rest size
  float pop_seconds = 0;  // time the donut spent above its rest size
  float min_y = 0, max_y = 0, end_y = 0;  // the donut's world height
  float max_turn = 0, end_turn = 0;       // degrees away from its start rotation
  glm::vec3 end_scale{0};
};

class MachineScene : public ::testing::Test {
 protected:
  MachineScene() {
    MachineRegistry();
    ResetMachineSharedState();
    loader_.emplace(std::filesystem::path(DONUT_SOURCE_DIR) / "content", MachineRegistry());
    std::string error;
    EXPECT_TRUE(loader_->Open(&error)) << error;
    engine.SetContentSource(&*loader_);

    engine.Instantiate("templates/presentation/sound_manager");
    engine.Instantiate("templates/presentation/particle_manager");
    engine::GameObject& camera = engine.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.Xform().SetPosition({0, 4, -6});
    camera.AddComponent<engine::Camera>();
    engine::GameObject& ui = engine.CreateObject("UI");
    ui.AddComponent<engine::Canvas>();
    engine.Instantiate("templates/economy/cash_labels", &ui.Xform());
    engine::GameObject* runner = engine.Instantiate("templates/runner/runner");
    runner_ = runner ? runner->GetComponentInChildren<PlayerMovement>() : nullptr;
    EXPECT_NE(runner_, nullptr);
    donut_ = &Spawn(kDonutAt);
    Frames(1);
    EXPECT_NE(SoundManager::Instance(), nullptr);
    EXPECT_NE(ParticleManager::Instance(), nullptr);
    EXPECT_NE(CashAnim::Instance(), nullptr);
    EXPECT_EQ(CurrentRunner(), runner_);
    engine::AudioLog::Global().Clear();
  }
  ~MachineScene() override { ResetMachineSharedState(); }

  DonutProperties& Spawn(const glm::vec3& at) {
    engine::GameObject* o = engine.Instantiate("templates/donuts/donut");
    EXPECT_NE(o, nullptr);
    o->Xform().SetPosition(at);
    return *o->GetComponent<DonutProperties>();
  }
  DonutProperties& Donut() { return *donut_; }
  PlayerMovement& Runner() { return *runner_; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }

  // Calls `op` and then runs `seconds` of frames, watching `donut`. A burst's place is taken with
  // the place of `burst_target` at the same moment (when given).
  Observed Watch(DonutProperties& donut, float seconds, const std::function<void()>& op,
                 const std::function<engine::GameObject*()>& burst_target = nullptr) {
    Observed seen;
    const glm::vec3 rest = donut.initObjSize();
    const glm::quat start_rotation = donut.Xform().Rotation();
    seen.min_y = seen.max_y = donut.Xform().Position().y;
    std::vector<bool> was_shown = LabelStates();
    size_t plays = BurstPlays();
    const auto take_bursts = [&] {
      for (const size_t now = BurstPlays(); plays < now; ++plays) {
        engine::GameObject* target = burst_target ? burst_target() : nullptr;
        seen.bursts.push_back({BurstHolder()->Xform().Position(), target ? target->Xform().Position() : glm::vec3(NAN)});
      }
    };
    op();
    take_bursts();
    const int frames = static_cast<int>(std::ceil(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
      engine.Frame(kFrame);
      const glm::vec3 scale = donut.Xform().LocalScale();
      seen.max_pop = std::max(seen.max_pop, scale.x - rest.x);
      if (scale.x > rest.x + 1e-4f) seen.pop_seconds += kFrame;
      const float y = donut.Xform().Position().y;
      seen.min_y = std::min(seen.min_y, y);
      seen.max_y = std::max(seen.max_y, y);
      const float cos_half = std::min(1.0f, std::abs(glm::dot(donut.Xform().Rotation(), start_rotation)));
      seen.max_turn = std::max(seen.max_turn, glm::degrees(2 * std::acos(cos_half)));
      const std::vector<bool> shown = LabelStates();
      const auto& pool = CashAnim::Instance()->PollingArray;
      for (size_t k = 0; k < shown.size(); ++k)
        if (shown[k] && !was_shown[k]) seen.labels.push_back({pool[k]->txt->text, pool[k]->txt->color});
      was_shown = shown;
      take_bursts();
    }
    seen.end_y = donut.Xform().Position().y;
    seen.end_turn = glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(donut.Xform().Rotation(), start_rotation)))));
    seen.end_scale = donut.Xform().LocalScale();
    return seen;
  }

  // One-shot sounds played so far, as (clip, volume).
  static std::vector<std::pair<std::string, float>> Sounds() {
    std::vector<std::pair<std::string, float>> out;
    for (const engine::AudioEvent& e : engine::AudioLog::Global().Events())
      if (e.kind == engine::AudioEventKind::OneShot && !e.refused) out.emplace_back(e.clip, e.volume);
    return out;
  }
  static std::vector<std::string> SoundClips() {
    std::vector<std::string> out;
    for (const auto& [clip, volume] : Sounds()) out.push_back(clip);
    return out;
  }

  // The shown variants of `d`'s current design, sorted.
  static Variants ShownOf(const DonutProperties& d) {
    Variants out;
    const DonutType* design = d.CurrentDesign();
    if (!design) return out;
    for (const auto& [name, layer] : Layers()) {
      if (IsShown((design->*layer).Good.Get())) out.emplace_back(name, G);
      if (IsShown((design->*layer).Bad.Get())) out.emplace_back(name, B);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Design `index` current with exactly `shown` visible (as the donut model's fixture does).
  static void Dress(DonutProperties& d, int index, const std::vector<Shown>& shown) {
    d.Index = index;
    for (size_t i = 0; i < d.AllObjs.size(); ++i) d.AllObjs[i].Parent->SetActive(static_cast<int>(i) == index);
    DonutType& design = d.AllObjs[static_cast<size_t>(index)];
    for (const auto& [name, layer] : Layers()) {
      if ((design.*layer).Good) (design.*layer).Good->SetActive(false);
      if ((design.*layer).Bad) (design.*layer).Bad->SetActive(false);
    }
    for (const Shown& s : shown) {
      engine::GameObject* o = s.variant == B ? (design.*s.layer).Bad.Get() : (design.*s.layer).Good.Get();
      ASSERT_NE(o, nullptr);
      o->SetActive(true);
    }
  }
  // The PickMachine effect instance (null until the first burst).
  static engine::GameObject* BurstHolder() {
    for (const ParticleClass& row : ParticleManager::Instance()->particleData)
      if (row.Type == ParticleType::PickMachine) return row.particleHolder.Get();
    return nullptr;
  }

  static constexpr glm::vec3 kDonutAt{1.5f, 0.0f, 6.0f};

  std::optional<engine::ContentLoader> loader_;
  engine::Engine engine;

 private:
  static std::vector<bool> LabelStates() {
    std::vector<bool> out;
    for (const auto& label : CashAnim::Instance()->PollingArray) out.push_back(label && label->Owner().ActiveSelf());
    return out;
  }
  static size_t BurstPlays() {
    engine::GameObject* holder = BurstHolder();
    engine::ParticleSystem* system =
        holder ? holder->GetComponentInChildren<engine::ParticleSystem>(/*include_inactive=*/true) : nullptr;
    if (!system) return 0;
    size_t n = 0;
    for (const engine::ParticleCall& c : system->Calls()) n += c.kind == engine::ParticleCallKind::Play;
    return n;
  }

  PlayerMovement* runner_ = nullptr;
  DonutProperties* donut_ = nullptr;
};

}  // namespace game::machine_test
