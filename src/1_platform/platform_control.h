// Control of our Linux platform library, for the processes that host the
// plug-in: they run the timer loop and choose a real or a virtual clock.
// The plug-in itself never calls these.
#pragma once

#include <stdint.h>

// Where the virtual clock starts unless told otherwise: 2026-01-01 00:00 UTC
// in 100-ns units since 1601, the users file's units.
constexpr uint64_t kVirtualClockStart = 134116992000000000ULL;

extern "C" {

// Forgets every timer; the clock becomes virtual again at its default start
// (see PlatformUseVirtualClock).
void PlatformReset(void);

// Real time: the wall clock and the performance counter follow the system.
void PlatformUseRealClock(void);

// Virtual time that moves only through PlatformAdvance; `wallTime` is the
// start in 100-ns units since 1601 (0: kVirtualClockStart).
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

// The performance counter's counts per second (10,000,000 at start).
void PlatformSetCounterFrequency(int64_t countsPerSecond);

// How many timers are armed, and the calls made to KillTimer so far.
int PlatformArmedTimers(void);
int PlatformKillCalls(void);

}  // extern "C"
