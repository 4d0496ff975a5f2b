/*
 * Orders actions by a map key of time and a running number, so the first entry is the earliest and
 * equal times keep their order.
 */
#include "scheduler.h"

void Scheduler::At(int64_t ms, std::function<void()> action) {
  actions_.emplace(std::make_pair(ms, added_++), std::move(action));
}

bool Scheduler::Next(int64_t* ms) const {
  if (actions_.empty()) return false;
  *ms = actions_.begin()->first.first;
  return true;
}

void Scheduler::RunDue(int64_t ms) {
  while (!actions_.empty() && actions_.begin()->first.first <= ms) {
    // Taken out of the map before it runs, so the action can itself call At.
    const std::function<void()> action = std::move(actions_.begin()->second);
    actions_.erase(actions_.begin());
    action();
  }
}
