// Control of our Linux platform library, for the processes that host the
// plug-in: they run the timer loop and choose a real or a virtual clock.
// The plug-in itself never calls these.
#pragma once

#include <stdint.h>

extern "C" {

// Forgets every timer and every injected failure; the clock becomes virtual
// again at its default start (see PlatformUseVirtualClock).
void PlatformReset(void);

// Real time: the wall clock and the performance counter follow the system.
void PlatformUseRealClock(void);

// Virtual time that moves only through PlatformAdvance; `wallTime` is the
// start in 100-ns units since 1601 (0: a fixed default in the year 2026).
void PlatformUseVirtualClock(uint64_t wallTime);

// Milliseconds on the clock in use (the timer loop's time line).
int64_t PlatformNowMs(void);

// True when a timer is armed; `*dueMs` is the time of its next expiry.
bool PlatformNextExpiry(int64_t* dueMs);

// Delivers the earliest expiry due at or before `untilMs` and moves the clock
// there (virtual time only). Returns false when none is due by then.
bool PlatformDeliverNext(int64_t untilMs);

// Virtual time: moves the clock forward by `ms`, delivering in order every
// expiry that falls due, re-armed timers included.
void PlatformAdvance(int64_t ms);

// Real time: delivers every expiry that is due now; returns how many.
int PlatformRunDueTimers(void);

// Test controls of the performance counter and of file replacement.
void PlatformSetCounterFrequency(int64_t countsPerSecond);
void PlatformFailCounter(bool fail);
void PlatformFailFileReplace(bool fail);

// How many timers are armed, and the calls made to KillTimer so far.
int PlatformArmedTimers(void);
int PlatformKillCalls(void);

}  // extern "C"
