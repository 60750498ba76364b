// The exit record's keys; their defaults are read from the device clock at each access.
#include "game/core/exit_record.h"

#include "game/core/device_clock.h"
#include "game/core/stored_value.h"

namespace game {
namespace {

const StoredInt kExitMonth{"ExitMonth", [] { return DeviceNow().month; }};
const StoredInt kExitDay{"ExitDay", [] { return DeviceNow().day; }};
const StoredInt kExitHour{"ExitHour", [] { return DeviceNow().hour; }};
const StoredInt kExitMinute{"ExitMinute", [] { return DeviceNow().minute; }};

}  // namespace

int ExitDate::month() { return kExitMonth.Get(); }
void ExitDate::SetMonth(int v) { kExitMonth.Set(v); }
int ExitDate::day() { return kExitDay.Get(); }
void ExitDate::SetDay(int v) { kExitDay.Set(v); }
int ExitTime::hour() { return kExitHour.Get(); }
void ExitTime::SetHour(int v) { kExitHour.Set(v); }
int ExitTime::minute() { return kExitMinute.Get(); }
void ExitTime::SetMinute(int v) { kExitMinute.Set(v); }

}  // namespace game
