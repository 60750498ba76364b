// The collection date's stored keys.
#include "game/rewards/collection_date.h"

#include "game/core/device_clock.h"
#include "game/core/stored_value.h"

namespace game {
namespace {

// Keeps the date of the last collection as three separate stored numbers and compares them with
// the device's local date. Unclaimed keys read 0, and no calendar date has day or month 0, so a
// fresh install does not count as collected today.
const StoredInt kCollectionDay{"CollectionDay", 0};
const StoredInt kCollectionMonth{"CollectionMonth", 0};
const StoredInt kCollectionYear{"CollectionYear", 0};

}  // namespace

int CollectionDate::day() const { return kCollectionDay.Get(); }
void CollectionDate::SetDay(int v) const { kCollectionDay.Set(v); }
int CollectionDate::month() const { return kCollectionMonth.Get(); }
void CollectionDate::SetMonth(int v) const { kCollectionMonth.Set(v); }
int CollectionDate::year() const { return kCollectionYear.Get(); }
void CollectionDate::SetYear(int v) const { kCollectionYear.Set(v); }

bool CollectionDate::IsToday() const {
  // One clock reading serves the three comparisons, so midnight passing between them cannot mix
  // two dates.
  const LocalDateTime now = DeviceNow();
  return day() == now.day && month() == now.month && year() == now.year;
}

void CollectionDate::SetToday() const {
  const LocalDateTime now = DeviceNow();
  SetDay(now.day);
  SetMonth(now.month);
  SetYear(now.year);
}

}  // namespace game
