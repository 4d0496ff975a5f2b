// The one time line of our Linux platform library: real or virtual.
#pragma once

#include <stdint.h>

namespace platform {

// Milliseconds on the clock in use; the timer table runs on this.
int64_t ClockNowMs();

// Moves the virtual clock to `ms` (never backwards).
void ClockSetVirtualMs(int64_t ms);

// Back to the default virtual clock and counter.
void ClockReset();

}  // namespace platform
