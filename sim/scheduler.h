// The sim's own timed events (pings, the bots' lines), kept beside the
// plug-in's timers on the same clock.
#pragma once

#include <stdint.h>

#include <functional>
#include <map>
#include <utility>

class Scheduler {
 public:
  // Runs `action` at `ms`; actions due at the same time run in the order added.
  void At(int64_t ms, std::function<void()> action);

  // The time of the earliest action; false when none is waiting.
  bool Next(int64_t* ms) const;

  // Runs, in order, every action due at or before `ms`, also those added meanwhile.
  void RunDue(int64_t ms);

 private:
  std::map<std::pair<int64_t, uint64_t>, std::function<void()>> actions_;
  uint64_t added_ = 0;
};
