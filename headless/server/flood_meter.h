// The server's side of the flood rules: every line is charged its cost for
// one window; a line that takes the charge over the quota is dropped (and is
// charged all the same), and a charge that reaches the disconnect limit ends
// the connection.
#pragma once

#include <stdint.h>

#include <deque>

#include "flood_rules.h"

namespace bncs {

class FloodMeter {
 public:
  enum class Verdict { kPass, kDrop, kDisconnect };

  FloodMeter(const FloodQuota& quota, int disconnectAt)
      : quota_(quota), disconnectAt_(disconnectAt) {}

  Verdict Charge(int cost, int64_t nowMs);

 private:
  struct Charged {
    int64_t atMs;
    int cost;
  };

  FloodQuota quota_;
  int disconnectAt_;
  std::deque<Charged> charged_;  // oldest first
  int total_ = 0;
};

}  // namespace bncs
