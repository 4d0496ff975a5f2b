// A Battle.net server's default flood budget for the lines one client sends:
// a line costs one unit per started 40 characters, an emote twice that, and
// at most 5 units fit in any 5 seconds. A line over the budget is dropped,
// and a client that has had 10 lines dropped is disconnected.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <deque>
#include <string>
#include <utility>

#include "flood_rules.h"

constexpr int kQuotaDropsToDisconnect = 10;

class FloodQuota {
 public:
  // Whether `line` sent at `nowMs` fits the budget; a line that fits is
  // charged, one that does not is counted as dropped.
  bool Admit(int64_t nowMs, const std::string& line);

  bool Exhausted() const { return dropped_ >= kQuotaDropsToDisconnect; }
  int Dropped() const { return dropped_; }

 private:
  bncs::FloodQuota rules_;                       // the defaults
  std::deque<std::pair<int64_t, int>> charged_;  // time and cost of recent lines
  int dropped_ = 0;
};
