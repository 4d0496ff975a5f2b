/*
 * Turns a WallTime into UTC date text by way of Unix seconds and civil fields.
 */
#include "wall_date.h"

#include <stdint.h>
#include <stdio.h>

#include "rfc3339.h"

namespace {

std::string Format(data::WallTime time, const char* format) {
  const CivilTime civil = CivilFromSeconds(UnixSeconds(time));
  char text[48];
  snprintf(text, sizeof text, format, static_cast<long long>(civil.year), civil.month, civil.day,
           civil.hour, civil.minute, civil.second);
  return text;
}

}  // namespace

std::string UtcDateText(data::WallTime time) {
  // The four digits are a least width, so years past 9999 print in full, as JudgeTime needs.
  return time ? Format(time, "%04lld-%02d-%02d %02d:%02d:%02d UTC") : "never";
}

std::string IsoDateText(data::WallTime time) {
  return time && IsCalendarTime(time) ? Format(time, "%04lld-%02d-%02dT%02d:%02d:%02dZ") : "";
}
