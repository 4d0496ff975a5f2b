// One time line for the plug-in's timers and the sim's own events, on the
// platform's virtual clock (moved here, as fast as wanted) or its real one.
#pragma once

#include <stdint.h>

#include "scheduler.h"
#include "server.h"

class TimeLine {
 public:
  TimeLine(Scheduler& scheduler, Server& server);

  // The time of the next timer expiry or event; false when none is waiting.
  bool Next(int64_t* ms) const;

  // Virtual clock: moves to `ms`, delivering every expiry and event on the
  // way in order, each at its own time.
  void RunUntil(int64_t ms);

  // Real clock: delivers the expiries and events that are due now.
  void RunDue();

 private:
  Scheduler& scheduler_;
  Server& server_;
};
