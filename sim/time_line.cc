/*
 * Merges the platform's timers and the scheduler's events into one order by taking the earlier of
 * the two each time, with the server settling before events run.
 */
#include "time_line.h"

#include <algorithm>

#include "1_platform/platform_control.h"
#include "host_kit.h"

TimeLine::TimeLine(Scheduler& scheduler, Server& server) : scheduler_(scheduler), server_(server) {}

bool TimeLine::Next(int64_t* ms) const {
  int64_t timer = 0, event = 0;
  const bool hasTimer = PlatformNextExpiry(&timer);
  const bool hasEvent = scheduler_.Next(&event);
  if (!hasTimer && !hasEvent) return false;
  *ms = !hasTimer ? event : !hasEvent ? timer : std::min(timer, event);
  return true;
}

void TimeLine::RunUntil(int64_t ms) {
  for (int64_t next = 0; Next(&next) && next <= ms;) {
    // An overdue expiry or event gives a negative distance; the clock then stays put instead of
    // going back.
    hostkit::Advance(std::max<int64_t>(next - hostkit::NowMs(), 0));
    server_.Settle();
    scheduler_.RunDue(next);
  }
  hostkit::Advance(std::max<int64_t>(ms - hostkit::NowMs(), 0));
  server_.Settle();
}

void TimeLine::RunDue() {
  hostkit::RunDueTimers();
  server_.Settle();
  scheduler_.RunDue(hostkit::NowMs());
}
