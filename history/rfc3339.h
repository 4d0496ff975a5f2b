// Instants of the history as RFC 3339 text in UTC, and the calendar
// arithmetic behind them (the proleptic Gregorian calendar).
#pragma once

#include <stdint.h>

#include <string>

#include "2_data/wall_time.h"

constexpr int64_t kSecondsPerDay = 86400;

struct CivilTime {
  int64_t year;
  int month, day, hour, minute, second;
};

// Days since 1970-01-01 of a date, and back.
int64_t DaysFromCivil(int64_t year, int month, int day);
CivilTime CivilFromSeconds(int64_t unixSeconds);

int64_t UnixSeconds(data::WallTime time);
data::WallTime FromUnixSeconds(int64_t seconds);

// Whether `time` falls before the year 10000, as four-digit years need.
bool IsRfc3339Time(data::WallTime time);

// "2024-05-01T12:00:00.250Z": always UTC, always milliseconds.
std::string Rfc3339Text(data::WallTime time);

// Reads "YYYY-MM-DDTHH:MM:SS", an optional fraction, and "Z" or an offset
// "+hh:mm"; false for anything else or a time before 1601.
bool ParseRfc3339(const std::string& text, data::WallTime* time);
