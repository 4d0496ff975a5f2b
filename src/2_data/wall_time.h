// WallTime: 100-ns units since 1601-01-01 UTC, the Windows file-time scale,
// as kept in the users file. Durations are unsigned differences, so a stamp
// later than now counts as long past.
#pragma once

#include <stdint.h>

namespace data {

typedef uint64_t WallTime;

constexpr WallTime kUnitsPerSecond = 10000000;

}  // namespace data
