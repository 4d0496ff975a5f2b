// The two clocks: the wall clock, for every duration the game measures and
// for the time stamps of the users file, and the performance counter, for
// the spacing of the host's periodic calls.
#pragma once

#include <stdint.h>

#include "2_data/wall_time.h"

// Milliseconds of the performance counter.
typedef int64_t MonotonicMs;

WallTime NowWallTime();
MonotonicMs NowMs();
