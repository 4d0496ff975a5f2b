// The two clocks: the wall clock, for every duration the game measures and
// for the time stamps of the users file, and the performance counter, for
// the spacing of the host's periodic calls.
#pragma once

#include <stdint.h>

#include "2_data/wall_time.h"

namespace host {

// Milliseconds of the performance counter.
typedef int64_t MonotonicMs;

data::WallTime NowWallTime();
MonotonicMs NowMs();

}  // namespace host
