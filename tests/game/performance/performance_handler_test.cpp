// PerformanceHandler as the device sees it: the memory class picked at and around every bound and
// what each class sets (quality, frame rate, render resolution, the stored class), the degrade on
// low memory and on a low battery, the low-memory report, and one handler kept across scene loads.
#include <gtest/gtest.h>

#include <memory>

#include "game/performance/performance_handler.h"
#include "performance_scene.h"
#include "platform/engine/material.h"
#include "platform/engine/prefs.h"

namespace game::performance_test {
namespace {

// Boots the handler on simulated devices and checks the frame rate, render size, quality and
// reports it leaves behind. Boot creates the engine, the first frame runs Start, which applies the
// profile of the memory class, and RaiseLowMemory then lowers the settings to that class's minimum
// and sends a report. The current profile, stored class and battery flag are static, so they are
// read without an instance. The last two tests call the pure functions behind the report, which
// turn a frame time into a rate and the rate into a category.
struct ClassCase {
  int memory_mb;
  int memory_class;
  int quality;
  float far_clip;
  bool rotate;
  int fps;
  int width, height;  // requested render size; 0 x 0 keeps the native 1080 x 1920
  // Frame rate after a degrade. It equals fps where the class already runs at its minimum, as with
  // 30 at 1024 MB or 60 at 8192 MB.
  int low_fps;
  // Render size after a degrade, with 0 x 0 again meaning native. At 3072 MB it falls from 972 x
  // 1728, which is 0.9 of the screen, to 864 x 1536, which is 0.8. At 4097 MB it stays native.
  int low_width, low_height;
};

// The rows of the device table, each at and beside its bounds, on a 1080 x 1920 screen.
const ClassCase kClasses[] = {
    {1, 0, 0, 15, false, 30, 810, 1440, 30, 648, 1152},
    {1023, 0, 0, 15, false, 30, 810, 1440, 30, 648, 1152},
    {1024, 0, 0, 15, false, 30, 810, 1440, 30, 648, 1152},
    {1025, 1, 1, 15, false, 30, 864, 1536, 30, 756, 1344},
    {2048, 1, 1, 15, false, 30, 864, 1536, 30, 756, 1344},
    {2049, 2, 2, 20, false, 60, 972, 1728, 30, 864, 1536},
    {2800, 2, 2, 20, false, 60, 972, 1728, 30, 864, 1536},
    {3072, 2, 2, 20, false, 60, 972, 1728, 30, 864, 1536},
    {3073, 3, 2, 30, true, 60, 0, 0, 30, 972, 1728},
    {4096, 3, 2, 30, true, 60, 0, 0, 30, 972, 1728},
    {4097, 4, 3, 50, true, 60, 0, 0, 60, 0, 0},
    {6144, 4, 3, 50, true, 60, 0, 0, 60, 0, 0},
    {6145, 5, 3, 50, true, 60, 0, 0, 60, 0, 0},
    {8192, 5, 3, 50, true, 60, 0, 0, 60, 0, 0},
    {16384, 5, 3, 50, true, 60, 0, 0, 60, 0, 0},
};

TEST_F(PerformanceTest, EachMemorySizeGetsItsClassSettingsAndDegradesToTheClassMinimum) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE("memory " + std::to_string(c.memory_mb) + " MB");
    Boot(c.memory_mb);
    Frames(1);
    EXPECT_EQ(PerformanceHandler::StoredPerformanceClass(), c.memory_class);
    // The default of -1 keeps a missing key from passing as class 0.
    EXPECT_EQ(Eng().GetPrefs().GetInt("PerformanceClass", -1), c.memory_class);
    const PerformanceData& p = PerformanceHandler::CurrentProfile;
    EXPECT_EQ(p.QualityIndex, c.quality);
    EXPECT_FLOAT_EQ(p.CamFarClipPlane, c.far_clip);
    EXPECT_EQ(p.ObjectShouldRotate, c.rotate);
    EXPECT_EQ(Device().quality_level, c.quality);
    EXPECT_EQ(Device().target_frame_rate, c.fps);
    EXPECT_EQ(Screen().render_width, c.width);
    EXPECT_EQ(Screen().render_height, c.height);
    EXPECT_FALSE(PerformanceHandler::BatteryWasLow);

    // The notification takes effect within the call, so the lowered values are checked without
    // running another frame.
    Device().RaiseLowMemory();
    EXPECT_EQ(Device().target_frame_rate, c.low_fps);
    EXPECT_EQ(Screen().render_width, c.low_width);
    EXPECT_EQ(Screen().render_height, c.low_height);
    EXPECT_EQ(Screen().width, 1080) << "the display itself keeps its size";
    EXPECT_EQ(Device().quality_level, c.quality) << "a degrade leaves the quality level";
  }
}

TEST_F(PerformanceTest, RamInGBRoundsUpAndClampsToOneToEight) {
  // A started gigabyte counts as whole, so 1025 MB gives 2 and 2800 MB gives 3. The clamp comes on
  // top: 8193 MB would round up to 9 but gives 8.
  const std::pair<int, int> cases[] = {{1, 1}, {1024, 1}, {1025, 2}, {2800, 3}, {8192, 8}, {8193, 8}, {65536, 8}};
  for (const auto& [mb, gb] : cases) {
    Boot(mb);
    EXPECT_EQ(PerformanceHandler::RamInGB(), gb) << mb << " MB";
  }
}

TEST_F(PerformanceTest, RepeatedNotificationsLowerTheResolutionOnceAndReportEachTime) {
  TestDevice device;
  device.memory_mb = 2800;
  device.model = "Pixel Something";
  Boot(device);
  Frames(1, 0.03f);  // 33.3 frames per second
  // Init's own report must come first. The low-memory events are compared separately below.
  ASSERT_EQ(Extras().front(), R"({"RAM":"2_3"})");

  Device().RaiseLowMemory();
  EXPECT_EQ(Device().target_frame_rate, 30);
  EXPECT_EQ(Screen().render_width, 864);
  EXPECT_EQ(Screen().render_height, 1536);

  // Something else sizes the render target meanwhile; a second degrade must not size it again.
  Screen().SetResolution(1000, 1000, true);
  Device().RaiseLowMemory();
  EXPECT_EQ(Screen().render_width, 1000);
  // The game scene's set-up puts the target back to the refresh rate; the next degrade lowers it again.
  Device().target_frame_rate = 60;
  Device().RaiseLowMemory();
  EXPECT_EQ(Device().target_frame_rate, 30);
  EXPECT_EQ(Screen().render_width, 1000);

  // Each report carries the target in force before its own degrade. The measured rate stays at
  // 33.3, but the target goes 60, 30, 60, so the same rate reads as Normal, then Average, then
  // Normal again.
  EXPECT_EQ(LowMemoryEvents(),
            (std::vector<std::string>{LowMemoryJson("Normal (FPS 30_60)", "TargetFPS (60)", "Pixel Something_3GB"),
                                      LowMemoryJson("Average (FPS 20_30)", "TargetFPS (30)", "Pixel Something_3GB"),
                                      LowMemoryJson("Normal (FPS 30_60)", "TargetFPS (60)", "Pixel Something_3GB")}));
}

TEST_F(PerformanceTest, TheReportNamesTheMeasuredRateTheTargetAndTheUnclampedGigabytes) {
  struct Case {
    int memory_mb;
    float frame;
    const char* expected;
  };
  // The rates are 14.2, 33.3, 5 and 22.2 frames per second. The 12288 MB phone is reported as
  // 12GB, although RamInGB would stop at 8. The raw strings need the j delimiter because the JSON
  // itself contains a bracket followed by a quote, which would end a plain one.
  const Case cases[] = {
      {1024, 0.07f, R"j({"LowMemory":{"Risky (FPS 10_20)":{"TargetFPS (30)":"Phone_1GB"}}})j"},
      {1024, 0.03f, R"j({"LowMemory":{"Average (FPS 20_30)":{"TargetFPS (30)":"Phone_1GB"}}})j"},
      {8192, 0.2f, R"j({"LowMemory":{"Critical (FPS 0_10)":{"TargetFPS (60)":"Phone_8GB"}}})j"},
      {12288, 0.045f, R"j({"LowMemory":{"Average (FPS 20_30)":{"TargetFPS (60)":"Phone_12GB"}}})j"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Boot(c.memory_mb);
    Frames(1, c.frame);
    Device().RaiseLowMemory();
    EXPECT_EQ(LowMemoryEvents(), std::vector<std::string>{c.expected});
  }
}

TEST_F(PerformanceTest, ANotificationBeforeTheFirstFrameDegradesFromTheDeviceProfile) {
  Boot(2800);
  Device().RaiseLowMemory();  // no frame has run: no frame time, and Start has not come yet
  // With no frame time the estimate is a large negative sentinel, which falls into the lowest
  // category. The target of 60 comes from the class-2 profile, which Start has not applied yet.
  EXPECT_EQ(LowMemoryEvents(),
            std::vector<std::string>{LowMemoryJson("Critical (FPS 0_10)", "TargetFPS (60)", "Phone_3GB")});
  EXPECT_EQ(Device().target_frame_rate, 30);
  EXPECT_EQ(Screen().render_width, 864);
  Frames(2);
  EXPECT_EQ(Device().target_frame_rate, 30) << "Start does not undo the degrade";
  EXPECT_EQ(Screen().render_width, 864);
  // Start still stores the class even though the degrade came before it.
  EXPECT_EQ(PerformanceHandler::StoredPerformanceClass(), 2);
}

TEST_F(PerformanceTest, ALowMemoryNotificationFreesWhatNothingHolds) {
  Boot(8192);
  Frames(1);
  engine::MaterialLibrary& library = Eng().Materials();
  // The returned pointer is dropped at once, so nothing outside the library holds this material.
  library.Get("materials/loose");
  // This pointer lives until the end of the test, which is what keeps the material through the
  // unload.
  const std::shared_ptr<engine::Material> held = library.Get("materials/held");
  ASSERT_TRUE(library.Contains("materials/loose"));

  Device().RaiseLowMemory();
  EXPECT_FALSE(library.Contains("materials/loose"));
  EXPECT_TRUE(library.Contains("materials/held"));
  EXPECT_TRUE(library.Contains("materials/warm")) << "the warmed-up shader materials stay";
  EXPECT_EQ(Device().target_frame_rate, 60) << "an 8 GB device keeps 60";
  EXPECT_EQ(Screen().render_width, 0) << "and its native resolution";
}

TEST_F(PerformanceTest, StartingOnALowDischargingBatteryDegradesAtOnce) {
  struct Case {
    float level;
    engine::BatteryStatus status;
    bool low;
  };
  using engine::BatteryStatus;
  // Low means above 0 and up to 0.15 while the status is anything but Charging. Levels of 0 and -1
  // do not count as low, whatever the status, while an Unknown status at 0.10 does.
  const Case cases[] = {
      {0.10f, BatteryStatus::Discharging, true},  {0.15f, BatteryStatus::Discharging, true},
      {0.01f, BatteryStatus::NotCharging, true},  {0.10f, BatteryStatus::Unknown, true},
      {0.16f, BatteryStatus::Discharging, false}, {0.10f, BatteryStatus::Charging, false},
      {0.0f, BatteryStatus::Discharging, false},  {-1.0f, BatteryStatus::Unknown, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("battery " + std::to_string(c.level) + " status " + std::to_string(static_cast<int>(c.status)));
    TestDevice device;
    device.memory_mb = 2800;
    device.battery_level = c.level;
    device.battery_status = c.status;
    Boot(device);
    Frames(1);
    EXPECT_EQ(PerformanceHandler::BatteryWasLow, c.low);
    // The lowered values are the same as for a low-memory degrade of class 2: 30 frames per second
    // and 864 x 1536.
    EXPECT_EQ(Device().target_frame_rate, c.low ? 30 : 60);
    EXPECT_EQ(Screen().render_width, c.low ? 864 : 972);
    EXPECT_EQ(Screen().render_height, c.low ? 1536 : 1728);
    EXPECT_TRUE(LowMemoryEvents().empty()) << "a low battery is not reported as low memory";
  }
}

TEST_F(PerformanceTest, OneHandlerIsKeptAcrossSceneLoadsAndStartsOnce) {
  Boot(2800);
  Frames(2);
  PerformanceHandler* first = PerformanceHandler::Instance();
  ASSERT_NE(first, nullptr);
  // No memory class sets quality 5, since the table stops at 3, so a second start could not go
  // unnoticed.
  Device().SetQualityLevel(5);  // a later change that a second start would overwrite

  Eng().LoadScene(kDuplicateScene);
  Frames(3);
  Eng().LoadScene(kPerformanceScene);
  Frames(3);
  EXPECT_EQ(Eng().FindObjectsOfType<PerformanceHandler>().size(), 1u);
  // The count alone would also pass if a newly loaded handler had replaced the first one.
  EXPECT_EQ(PerformanceHandler::Instance(), first);
  EXPECT_NE(Eng().Find("Marker"), nullptr) << "scene 0 really loaded again";
  EXPECT_EQ(Device().quality_level, 5);
  EXPECT_EQ(Extras(), std::vector<std::string>{R"({"RAM":"2_3"})"}) << "the duplicates' init does not report";

  Device().RaiseLowMemory();
  EXPECT_EQ(LowMemoryEvents().size(), 1u) << "one subscription";
}

TEST_F(PerformanceTest, AnEndedEngineTakesItsHandlerAlongSoTheNextLaunchStartsAgain) {
  Boot(1024);
  Frames(1);
  EXPECT_EQ(PerformanceHandler::StoredPerformanceClass(), 0);
  // Booting again ends the first engine. If its handler lived on as the instance, the new one
  // would give way to it and the class would stay 0.
  Boot(8192);
  Frames(1);
  ASSERT_NE(PerformanceHandler::Instance(), nullptr);
  EXPECT_EQ(PerformanceHandler::StoredPerformanceClass(), 5);
  EXPECT_EQ(Device().target_frame_rate, 60);
}

TEST_F(PerformanceTest, ADisabledHandlerIsDeaf) {
  Boot(2800);
  Frames(1);
  PerformanceHandler::Instance()->SetEnabled(false);
  Device().RaiseLowMemory();
  EXPECT_TRUE(LowMemoryEvents().empty());
  EXPECT_EQ(Device().target_frame_rate, 60);
  // Enabling again subscribes once and does not replay the notification missed meanwhile, so
  // exactly one event follows.
  PerformanceHandler::Instance()->SetEnabled(true);
  Device().RaiseLowMemory();
  EXPECT_EQ(LowMemoryEvents().size(), 1u);
}

TEST(LowMemoryCategory, FollowsTheTargetAndTheEstimate) {
  struct Case {
    double estimate;
    const char* target;
    const char* category;
  };
  // Upper bounds are inclusive: 30 belongs to 20_30, 20 to 10_20 and 10 to 0_10. Normal exists
  // only for the target of 60, so 45 at a target of 30 is still Average. The large negative
  // estimate is what FrameRateEstimate returns without a frame time.
  const Case cases[] = {
      {-214748364.8, "TargetFPS (30)", "Critical (FPS 0_10)"}, {45, "TargetFPS (30)", "Average (FPS 20_30)"},
      {30.1, "TargetFPS (30)", "Average (FPS 20_30)"},         {30, "TargetFPS (30)", "Average (FPS 20_30)"},
      {20, "TargetFPS (30)", "Risky (FPS 10_20)"},             {10, "TargetFPS (30)", "Critical (FPS 0_10)"},
      {45, "TargetFPS (60)", "Normal (FPS 30_60)"},            {30.1, "TargetFPS (60)", "Normal (FPS 30_60)"},
      {30, "TargetFPS (60)", "Average (FPS 20_30)"},           {20.1, "TargetFPS (60)", "Average (FPS 20_30)"},
      {20, "TargetFPS (60)", "Risky (FPS 10_20)"},             {10.1, "TargetFPS (60)", "Risky (FPS 10_20)"},
      {10, "TargetFPS (60)", "Critical (FPS 0_10)"},           {-214748364.8, "TargetFPS (60)", "Critical (FPS 0_10)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LowMemoryCategory(c.estimate, c.target), c.category) << c.estimate << " at " << c.target;
}

TEST(FrameRateEstimate, IsTruncatedToOneDecimalWithASentinelForNoFrameTime) {
  EXPECT_DOUBLE_EQ(FrameRateEstimate(0.25f), 4.0);
  EXPECT_DOUBLE_EQ(FrameRateEstimate(0.03f), 33.3);
  // 1 / 0.07 is about 14.286, which is cut to 14.2 where rounding would give 14.3.
  EXPECT_DOUBLE_EQ(FrameRateEstimate(0.07f), 14.2);
  for (float none : {0.0f, -0.5f}) {
    // The sentinel is the smallest 32-bit integer read as tenths. Zero and negative frame times
    // both give it, so no division by zero reaches the report.
    EXPECT_DOUBLE_EQ(FrameRateEstimate(none), -2147483648.0 / 10) << none;
  }
  // The rate here is about 1e12, and its tenths do not fit in 32 bits. The result must stay large
  // and positive instead of turning into the sentinel, which would be reported as Critical.
  EXPECT_GT(FrameRateEstimate(1e-12f), 1e8) << "a tiny frame time is a high rate, not a failure";
}

}  // namespace
}  // namespace game::performance_test
