// CollectionDate: the local calendar date of the last daily-reward collection, one stored key per
// member ("CollectionDay", "CollectionMonth", "CollectionYear", each 0 until the first claim). A
// value without fields: every read and write goes to the stored settings. Relies on the device clock.
#pragma once

namespace game {

struct CollectionDate {
  int day() const;
  void SetDay(int v) const;
  int month() const;
  void SetMonth(int v) const;
  int year() const;
  void SetYear(int v) const;

  // The three members equal today's local date.
  bool IsToday() const;
  // Stores today's local date.
  void SetToday() const;
};

}  // namespace game
