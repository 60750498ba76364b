// The device clock: the local calendar arithmetic and clock texts of the engine's wall clock, the
// clock running on with unscaled time once set (a frozen time scale does not stop it), and the
// game's reading of it (a pinned test moment wins; the engine's set clock otherwise).
#include <gtest/gtest.h>

#include "game/core/device_clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/wall_clock.h"

namespace game::rewards_test {
namespace {

using engine::LocalDateTime;

TEST(WallClockText, ParsesOnlyRealLocalDatesAndTimes) {
  struct Case {
    const char* text;
    std::optional<LocalDateTime> want;
  };
  const Case cases[] = {
      {"2026-12-24T09:30", LocalDateTime{2026, 12, 24, 9, 30, 0}},
      {"2026-12-24 09:30:15", LocalDateTime{2026, 12, 24, 9, 30, 15}},
      {"2024-02-29T23:59:59", LocalDateTime{2024, 2, 29, 23, 59, 59}},
      {"2025-02-29T10:00", std::nullopt},  // not a leap year
      {"2026-04-31T10:00", std::nullopt},
      {"2026-13-01T10:00", std::nullopt},
      {"2026-12-24T24:00", std::nullopt},
      {"2026-12-24T09:60", std::nullopt},
      {"2026-12-24", std::nullopt},
      {"2026-12-24T9:30", std::nullopt},
      {"tomorrow", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = engine::ParseClockText(c.text);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(*got, *c.want) << c.text;
    }
  }
  EXPECT_EQ(engine::ClockText({2026, 1, 2, 3, 4, 5}), "2026-01-02T03:04:05");
}

TEST(WallClockCalendar, SecondsRoundTripAcrossMonthYearAndLeapDays) {
  struct Case {
    LocalDateTime t;
    int64_t plus;
    LocalDateTime want;
  };
  const Case cases[] = {
      {{2026, 12, 31, 23, 59, 59}, 1, {2027, 1, 1, 0, 0, 0}},
      {{2024, 2, 28, 12, 0, 0}, 86400, {2024, 2, 29, 12, 0, 0}},
      {{2023, 2, 28, 12, 0, 0}, 86400, {2023, 3, 1, 12, 0, 0}},
      {{1970, 1, 1, 0, 0, 0}, -1, {1969, 12, 31, 23, 59, 59}},
      {{1922, 3, 1, 0, 0, 0}, 0, {1922, 3, 1, 0, 0, 0}},
      {{2026, 12, 24, 9, 30, 0}, 8 * 3600, {2026, 12, 24, 17, 30, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::FromLocalSeconds(engine::ToLocalSeconds(c.t) + c.plus), c.want) << engine::ClockText(c.t);
  }
  EXPECT_EQ(engine::ToLocalSeconds({1970, 1, 1, 0, 0, 0}), 0);
  EXPECT_EQ(engine::ToLocalSeconds({1970, 1, 2, 0, 0, 0}), 86400);
}

TEST(DeviceClock, RunsOnWithUnscaledTimeOnceSetAndTheGameReadsIt) {
  engine::Engine e;
  e.GetDevice().clock.Set({2026, 12, 24, 23, 59, 58}, e.GetTime().unscaled_time);
  EXPECT_EQ(DeviceNow(), (LocalDateTime{2026, 12, 24, 23, 59, 58}));
  e.GetTime().time_scale = 0;  // a paused game still lives in real time
  for (int i = 0; i < 150; ++i) e.Frame(1.0f / 60.0f);
  EXPECT_EQ(DeviceNow(), (LocalDateTime{2026, 12, 25, 0, 0, 0}));
  EXPECT_NEAR(DeviceNowSeconds() - static_cast<double>(engine::ToLocalSeconds({2026, 12, 24, 23, 59, 58})), 2.5, 1e-3);

  // A test's pinned moment wins and does not move.
  SetDeviceClockForTesting(LocalDateTime{2024, 7, 4, 13, 5, 0});
  e.Frame(0.25f);
  EXPECT_EQ(DeviceNow(), (LocalDateTime{2024, 7, 4, 13, 5, 0}));
  SetDeviceClockForTesting(std::nullopt);
  EXPECT_EQ(DeviceNow().day, 25);

  // Moving the clock back is taken as it is.
  e.GetDevice().clock.Set({2026, 12, 20, 8, 0, 0}, e.GetTime().unscaled_time);
  EXPECT_EQ(DeviceNow(), (LocalDateTime{2026, 12, 20, 8, 0, 0}));
}

TEST(DeviceClock, UnsetItIsTheSystemClock) {
  engine::Engine e;
  ASSERT_FALSE(e.GetDevice().clock.IsSet());
  const double system = engine::SystemLocalSeconds();
  EXPECT_NEAR(DeviceNowSeconds(), system, 5.0);
}

}  // namespace
}  // namespace game::rewards_test
