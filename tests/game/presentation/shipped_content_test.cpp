// The shipped presentation content: the sound and particle tables have a row for every type with
// clips and effects that resolve, and the managers placed in the splash scene reach the game scene,
// where the level flow starts the background track through them.
#include <gtest/gtest.h>

#include <set>

#include "monetization/core/ad_constants.h"
#include "feedback_scene.h"
#include "game/presentation/particle_manager.h"
#include "game/presentation/sound_manager.h"
#include "game/register.h"
#include "monetization/register.h"
#include "platform/engine/particles.h"
#include "platform/engine/prefs.h"  // the stored policy acceptance
#include "support/game_registry.h"

namespace game::feedback_test {
namespace {

engine::ComponentRegistry& FullRegistry() { return testing_support::GameRegistry(); }

class ShippedContentTest : public ::testing::Test {
 protected:
  ShippedContentTest() : loader_(ShippedContent(), FullRegistry()) {
    ResetSharedState();
    std::string error;
    EXPECT_TRUE(loader_.Open(&error)) << error;
    engine.SetContentSource(&loader_);
  }
  ~ShippedContentTest() override { ResetSharedState(); }

  engine::ContentLoader loader_;
  engine::Engine engine;
};

TEST_F(ShippedContentTest, EverySoundTypeHasARowWhoseClipsResolve) {
  engine::GameObject* made = engine.Instantiate("templates/presentation/sound_manager");
  ASSERT_NE(made, nullptr);
  const SoundManager& sound = *made->GetComponent<SoundManager>();
  std::set<int> covered;
  for (const SoundClass& row : sound.soundData) {
    covered.insert(static_cast<int>(row.Type));
    EXPECT_FALSE(row.clip.empty()) << static_cast<int>(row.Type);
    for (const engine::AudioClipRef& clip : row.clip) EXPECT_NE(clip.Get(engine), nullptr) << clip.Name();
  }
  EXPECT_EQ(covered.size(), SoundTypeNames().size());
  ASSERT_TRUE(sound.OneShotSound && sound.BgSound);
  EXPECT_FALSE(sound.OneShotSound->play_on_awake);
  EXPECT_FALSE(sound.BgSound->play_on_awake);
}

TEST_F(ShippedContentTest, EveryParticleTypeHasARowWhoseEffectIsAOneShotSystem) {
  engine::GameObject* made = engine.Instantiate("templates/presentation/particle_manager");
  ASSERT_NE(made, nullptr);
  ParticleManager& particles = *made->GetComponent<ParticleManager>();
  std::set<int> covered;
  for (const auto& [name, value] : ParticleTypeNames()) {
    SCOPED_TRACE(name);
    engine::GameObject* fx = particles.spawnParticles(static_cast<ParticleType>(value), {0, 1, 0}, glm::vec3(0));
    ASSERT_NE(fx, nullptr);
    auto* system = fx->GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->IsPlaying());
    covered.insert(value);
  }
  EXPECT_EQ(covered.size(), particles.particleData.size());
}

TEST_F(ShippedContentTest, TheSplashScenesManagersServeTheGameScene) {
  std::string error;
  engine.GetPrefs().SetInt(monetization::AdConstants::kPrivacyPolicyKey, 1);  // accepted at an earlier launch
  ASSERT_TRUE(engine.LoadSceneNow(0, &error)) << error;
  engine.Frame(kFrame);
  SoundManager* sound = SoundManager::Instance();
  ParticleManager* particles = ParticleManager::Instance();
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(particles, nullptr);
  for (int i = 0; i < 600 && engine.ActiveScene() != 1; ++i) engine.Frame(kFrame);
  ASSERT_EQ(engine.ActiveScene(), 1) << engine.LastSceneError();
  engine.Frame(kFrame);
  EXPECT_EQ(SoundManager::Instance(), sound);
  EXPECT_EQ(ParticleManager::Instance(), particles);
  EXPECT_EQ(engine.FindObjectsOfType<SoundManager>().size(), 1u);

  // The level flow's start asked for the background track at a quarter volume.
  ASSERT_TRUE(sound->BgSound);
  EXPECT_TRUE(sound->BgSound->IsPlaying());
  EXPECT_TRUE(sound->BgSound->loop);
  EXPECT_FLOAT_EQ(sound->BgSound->Volume(), 0.25f);
}

}  // namespace
}  // namespace game::feedback_test
