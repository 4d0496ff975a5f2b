/*
 * Converts between wall times and RFC 3339 text. Both directions pass through Unix seconds:
 * writing splits them into calendar fields, while reading checks the fields first and then counts
 * days, since the day arithmetic takes whatever it is given. Fractions of a second stay out of the
 * calendar arithmetic and are handled apart.
 */
#include "rfc3339.h"

#include <stdio.h>

namespace {

// 369 years of 365 days and 89 leap days: 134685 + 89.
constexpr int64_t kDaysFrom1601To1970 = 134774;
constexpr data::WallTime kUnitsPerMs = data::kUnitsPerSecond / 1000;

bool Digits(const std::string& text, size_t at, size_t count, int* value) {
  if (at + count > text.size()) return false;
  *value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    *value = *value * 10 + (text[i] - '0');
  }
  return true;
}

int DaysInMonth(int64_t year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

// Counted in 400-year eras from 0000-03-01, so leap days fall at era ends.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // Months count from March, and 153 days for five months gives their starts: May is 2, and (153 *
  // 2 + 2) / 5 = 61, the days of March and April.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CivilTime CivilFromSeconds(int64_t unixSeconds) {
  int64_t days = unixSeconds / kSecondsPerDay, inDay = unixSeconds % kSecondsPerDay;
  // Division rounds toward zero, so second -1 gives day 0 and remainder -1; this makes it day -1
  // at 86399, which is 23:59:59.
  if (inDay < 0) {
    inDay += kSecondsPerDay;
    --days;
  }
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  // Takes the leap days out before dividing: day 1460 is the 29 February ending the era's fourth
  // year, and 1459 / 365 keeps it in year 3, where 1460 / 365 would say 4.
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

int64_t UnixSeconds(data::WallTime time) {
  return int64_t(time / data::kUnitsPerSecond) - kDaysFrom1601To1970 * kSecondsPerDay;
}

data::WallTime FromUnixSeconds(int64_t seconds) {
  return data::WallTime(seconds + kDaysFrom1601To1970 * kSecondsPerDay) * data::kUnitsPerSecond;
}

bool IsRfc3339Time(data::WallTime time) {
  return UnixSeconds(time) < DaysFromCivil(10000, 1, 1) * kSecondsPerDay;
}

std::string Rfc3339Text(data::WallTime time) {
  const CivilTime civil = CivilFromSeconds(UnixSeconds(time));
  char text[40];
  snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d.%03dZ",
           static_cast<long long>(civil.year), civil.month, civil.day, civil.hour, civil.minute,
           civil.second, int(time % data::kUnitsPerSecond / kUnitsPerMs));
  return text;
}

bool ParseRfc3339(const std::string& text, data::WallTime* time) {
  int year, month, day, hour, minute, second;
  // The length test comes before the fixed positions are indexed; the later parts rely on it.
  if (!Digits(text, 0, 4, &year) || text.size() < 19 || text[4] != '-' ||
      !Digits(text, 5, 2, &month) || text[7] != '-' || !Digits(text, 8, 2, &day) ||
      (text[10] != 'T' && text[10] != 't') || !Digits(text, 11, 2, &hour) || text[13] != ':' ||
      !Digits(text, 14, 2, &minute) || text[16] != ':' || !Digits(text, 17, 2, &second))
    return false;
  // The month is tested before DaysInMonth uses it as an index. Second 60, a leap second, is let
  // through and counts as the first second of the next minute.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 60)
    return false;
  size_t at = 19;
  data::WallTime fraction = 0, scale = data::kUnitsPerSecond;
  if (at < text.size() && text[at] == '.') {
    const size_t first = ++at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      // Once scale is down to 1, further digits are checked but add nothing.
      if (scale > 1) {
        scale /= 10;
        fraction += data::WallTime(text[at] - '0') * scale;
      }
    }
    if (at == first) return false;
  }
  int offset = 0;
  if (at + 1 == text.size() && (text[at] == 'Z' || text[at] == 'z')) {
    offset = 0;
  } else if (at + 6 == text.size() && (text[at] == '+' || text[at] == '-') && text[at + 3] == ':') {
    int hours, minutes;
    if (!Digits(text, at + 1, 2, &hours) || !Digits(text, at + 4, 2, &minutes) || hours > 23 ||
        minutes > 59)
      return false;
    // Local time runs ahead of UTC by the offset, so it is subtracted below: 01:30 at +02:00 is
    // 23:30 the day before.
    offset = (hours * 60 + minutes) * 60 * (text[at] == '-' ? -1 : 1);
  } else {
    return false;
  }
  const int64_t seconds = DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 +
                          minute * 60 + second - offset;
  // Tested after the offset, so 1601-01-01T00:30:00+01:00 is refused.
  if (seconds < -kDaysFrom1601To1970 * kSecondsPerDay) return false;
  *time = FromUnixSeconds(seconds) + fraction;
  return true;
}
