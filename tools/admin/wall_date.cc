#include "wall_date.h"

#include <stdint.h>
#include <stdio.h>

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kDaysFrom1601To1970 = 134774;

struct CivilTime {
  int64_t year;
  int month, day, hour, minute, second;
};

// The proleptic Gregorian calendar, counted in 400-year eras from 0000-03-01.
CivilTime ToCivilTime(WallTime time) {
  const int64_t seconds = int64_t(time / kUnitsPerSecond);
  const int64_t days = seconds / kSecondsPerDay - kDaysFrom1601To1970 + 719468;
  const int64_t inDay = seconds % kSecondsPerDay;
  const int64_t era = days / 146097;  // never negative: WallTime starts in 1601
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 is March
  CivilTime civil;
  civil.day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  civil.month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  civil.year = yearOfEra + era * 400 + (civil.month <= 2);
  civil.hour = int(inDay / 3600);
  civil.minute = int(inDay / 60 % 60);
  civil.second = int(inDay % 60);
  return civil;
}

std::string Format(WallTime time, const char* format) {
  const CivilTime civil = ToCivilTime(time);
  char text[48];
  snprintf(text, sizeof text, format, static_cast<long long>(civil.year), civil.month, civil.day,
           civil.hour, civil.minute, civil.second);
  return text;
}

}  // namespace

std::string UtcDateText(WallTime time) {
  return time ? Format(time, "%04lld-%02d-%02d %02d:%02d:%02d UTC") : "never";
}

std::string IsoDateText(WallTime time) {
  return time && IsCalendarTime(time) ? Format(time, "%04lld-%02d-%02dT%02d:%02d:%02dZ") : "";
}
