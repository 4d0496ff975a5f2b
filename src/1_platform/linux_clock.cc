// Wall clock and performance counter for Linux, in the Windows forms the
// plug-in reads, over either the system clocks or a virtual clock that a
// host moves by hand so that hours of game pass in milliseconds.
#include "linux_clock.h"

#include <time.h>

#include "platform_control.h"
#include "windows_api.h"

namespace {

constexpr uint64_t kUnitsPerMs = 10000;                           // 100-ns units
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;  // 1970-01-01
constexpr int64_t kDefaultFrequency = 10000000;

struct ClockState {
  bool isVirtual = true;
  int64_t virtualMs = 0;
  uint64_t virtualWallStart = kVirtualClockStart;
  int64_t frequency = kDefaultFrequency;
};

ClockState clockState;

int64_t RealMonotonicMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

uint64_t NowFileTime() {
  if (clockState.isVirtual)
    return clockState.virtualWallStart + uint64_t(clockState.virtualMs) * kUnitsPerMs;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return kUnixEpochAsFileTime + uint64_t(now.tv_sec) * 10000000 + uint64_t(now.tv_nsec) / 100;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  // Years are counted from March here, so January and February belong to the year before and a
  // leap day falls at the very end.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = unsigned(year - era * 400);
  // (153 * m + 2) / 5 is the number of days before month m, with March as 0. For 1970-01-01 m is
  // 10 and the day of the year is 306; era and day of era then add up to 719468, so the result is
  // 0.
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + int64_t(dayOfEra) - 719468;
}

void CivilFromDays(int64_t days, SYSTEMTIME* out) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = unsigned(days - era * 146097);
  // The quotients take out the leap days before the division by 365; without them the last day of
  // a leap year would count as the next year.
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Inverse of the month formula in DaysFromCivil: day 306 gives index 10, so January, and day 1.
  // January and February then add one to the year.
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  out->wDay = WORD(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  out->wMonth = WORD(month);
  out->wYear = WORD(int64_t(yearOfEra) + era * 400 + (month <= 2));
}

}  // namespace

namespace platform {

int64_t ClockNowMs() { return clockState.isVirtual ? clockState.virtualMs : RealMonotonicMs(); }

void ClockSetVirtualMs(int64_t ms) {
  if (ms > clockState.virtualMs) clockState.virtualMs = ms;
}

void ClockReset() { clockState = ClockState(); }

}  // namespace platform

extern "C" {

// Armed timers hold absolute due times on the clock in use, and switching does not convert them,
// so the clock is to be chosen before any timer is armed.
void PlatformUseRealClock(void) { clockState.isVirtual = false; }

// Restarts the time line at 0 but keeps the counter frequency; ClockReset restores the default.
void PlatformUseVirtualClock(uint64_t wallTime) {
  clockState.isVirtual = true;
  clockState.virtualMs = 0;
  clockState.virtualWallStart = wallTime ? wallTime : kVirtualClockStart;
}

int64_t PlatformNowMs(void) { return platform::ClockNowMs(); }

void PlatformSetCounterFrequency(int64_t countsPerSecond) {
  clockState.frequency = countsPerSecond;
}

void GetSystemTime(SYSTEMTIME* time) {
  // The difference is unsigned, so the wall clock must stand at 1970 or later.
  const uint64_t units = NowFileTime() - kUnixEpochAsFileTime;
  const uint64_t ms = units / kUnitsPerMs;
  const int64_t days = int64_t(ms / 86400000);
  const uint64_t msOfDay = ms % 86400000;
  CivilFromDays(days, time);
  time->wDayOfWeek = WORD((days + 4) % 7);  // 1970-01-01 was a Thursday
  time->wHour = WORD(msOfDay / 3600000);
  time->wMinute = WORD(msOfDay / 60000 % 60);
  time->wSecond = WORD(msOfDay / 1000 % 60);
  time->wMilliseconds = WORD(msOfDay % 1000);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime) {
  const int64_t days = DaysFromCivil(systemTime->wYear, systemTime->wMonth, systemTime->wDay);
  const int64_t ms = ((days * 24 + systemTime->wHour) * 60 + systemTime->wMinute) * 60000 +
                     int64_t(systemTime->wSecond) * 1000 + systemTime->wMilliseconds;
  const uint64_t units = kUnixEpochAsFileTime + uint64_t(ms) * kUnitsPerMs;
  fileTime->dwLowDateTime = DWORD(units);
  fileTime->dwHighDateTime = DWORD(units >> 32);
  return 1;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  // Multiplying first keeps the part of a second: 1500 ms at 10,000,000 counts per second gives
  // 15,000,000. The clock has whole milliseconds, so at that frequency the count moves in steps of
  // 10,000.
  count->QuadPart = platform::ClockNowMs() * clockState.frequency / 1000;
  return 1;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = clockState.frequency;
  return 1;
}

}  // extern "C"
