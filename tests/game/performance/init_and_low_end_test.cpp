// init's quality guess, shader warm-up and memory-bucket report, and OptmizeOnLowEnd's shader swap
// and hidden decorations, by memory size at and around each bound.
#include <gtest/gtest.h>

#include "game/performance/init.h"
#include "game/performance/optmize_on_low_end.h"
#include "performance_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/material.h"

namespace game::performance_test {
namespace {

// Boots simulated devices of chosen memory sizes and checks what two startup components make of
// them. Each Boot starts a new engine, so the cases in a loop do not carry over into each other,
// and frames must run before results are read because the work happens at start. Where the handler
// is in the scene too, its profile has the last word on quality.
TEST_F(PerformanceTest, InitPicksAQualityLevelAndReportsTheMemoryBucketOnce) {
  struct Case {
    int memory_mb;
    int quality;
    const char* bucket;
  };
  // The two results change at different sizes. The bucket steps at round thousands, the quality
  // just above 2048 and 5120, so going from 2048 to 2049 MB raises the quality but keeps bucket
  // 2_3.
  const Case cases[] = {
      {512, 0, "_1"},   {999, 0, "_1"},   {1000, 0, "1_2"}, {1999, 0, "1_2"}, {2000, 0, "2_3"},
      {2048, 0, "2_3"}, {2049, 1, "2_3"}, {2800, 1, "2_3"}, {3000, 1, "3_4"}, {3999, 1, "3_4"},
      {4000, 1, "4_"},  {5120, 1, "4_"},  {5121, 2, "4_"},  {8192, 2, "4_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("memory " + std::to_string(c.memory_mb) + " MB");
    Boot(c.memory_mb, kInitOnlyScene);
    // Running past the first frame would expose a report sent again on a later one.
    Frames(3);
    EXPECT_EQ(Device().quality_level, c.quality);
    EXPECT_EQ(Extras(), std::vector<std::string>{std::string(R"({"RAM":")") + c.bucket + "\"}"});
  }
}

TEST_F(PerformanceTest, InitLoadsItsShaderMaterialsAtStart) {
  Boot(4096, kInitOnlyScene);
  EXPECT_FALSE(Eng().Materials().Contains("materials/warm")) << "nothing is read before start";
  Frames(1);
  EXPECT_TRUE(Eng().Materials().Contains("materials/warm"));
  // Unloading drops materials that nothing holds, so one that survives must still be referenced by
  // init.
  Eng().Materials().UnloadUnused();
  EXPECT_TRUE(Eng().Materials().Contains("materials/warm")) << "init holds what it warmed up";
}

TEST_F(PerformanceTest, TheHandlersProfileOverridesInitsGuess) {
  Boot(2800);  // init alone would pick 1; the class-2 profile says 2
  Frames(1);
  EXPECT_EQ(Device().quality_level, 2);
}

TEST_F(PerformanceTest, OnlyDevicesUnderThreeGigabytesSwapShadersAndHideDecorations) {
  // The cut lies between 2048 and 2049 MB: with a started gigabyte counted as whole, 2049 MB is
  // already three.
  const std::pair<int, bool> cases[] = {{512, true}, {1024, true}, {2048, true}, {2049, false}, {8192, false}};
  for (const auto& [memory_mb, low_end] : cases) {
    SCOPED_TRACE("memory " + std::to_string(memory_mb) + " MB");
    Boot(memory_mb, kLowEndScene);
    Frames(1);
    // A hidden decoration is inactive, and the search would miss it without this argument.
    const engine::GameObject* deco = Eng().Find("Deco", /*include_inactive=*/true);
    ASSERT_NE(deco, nullptr);
    EXPECT_EQ(deco->ActiveSelf(), !low_end);
    EXPECT_TRUE(Eng().Find("Kept")->ActiveSelf()) << "only the listed objects";
    EXPECT_EQ(Eng().Materials().Get("materials/candy")->Shader(), low_end ? "Legacy Shaders/Diffuse" : "Standard");
    EXPECT_EQ(Eng().Materials().Get("materials/warm")->Shader(), "Standard") << "only the listed materials";
    const OptmizeOnLowEnd* swap = Eng().Find("Swap")->GetComponent<OptmizeOnLowEnd>();
    EXPECT_EQ(swap->lowEndShader, low_end ? "Legacy Shaders/Diffuse" : "");
  }
}

}  // namespace
}  // namespace game::performance_test
