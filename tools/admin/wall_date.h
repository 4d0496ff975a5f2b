// A WallTime of the users file as a calendar date and time in UTC.
#pragma once

#include <string>

#include "2_data/wall_time.h"

// The last moment a date of four-digit years holds, 9999-12-31 23:59:59:
// the 3,067,671 days from 1601 to 10000, less a second.
constexpr data::WallTime kLastCalendarTime =
    (data::WallTime(3067671) * 86400 - 1) * data::kUnitsPerSecond;

// Whether `time` is at most kLastCalendarTime, as RFC 3339 needs.
inline bool IsCalendarTime(data::WallTime time) {
  return time < kLastCalendarTime + data::kUnitsPerSecond;
}

// "2024-05-01 12:00:00 UTC"; "never" for 0.
std::string UtcDateText(data::WallTime time);

// "2024-05-01T12:00:00Z"; "" for 0 and for a time that is no calendar time.
std::string IsoDateText(data::WallTime time);
