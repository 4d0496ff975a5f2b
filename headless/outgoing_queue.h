// The host's outgoing chat lines, paced so that the server's flood quota
// never drops one: a dropped tracked line would stall the quiz for good. Lines
// keep their order and go out whole, one per packet; a line that could never
// pass the quota is refused up front instead of being sent to be dropped.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <deque>
#include <optional>
#include <string>

#include "flood_rules.h"

namespace bncs {

class OutgoingQueue {
 public:
  static constexpr size_t kMaxWaiting = 100;

  enum class Refusal { kNone, kOverQuota, kQueueFull };

  // `marginMs` lengthens the window the host counts by: a line may reach the
  // server later than the one before it was sent.
  OutgoingQueue(const FloodQuota& quota, int64_t marginMs);

  Refusal Push(const std::string& line);

  // When the first waiting line may go; nothing when no line waits.
  std::optional<int64_t> NextDueMs(int64_t nowMs) const;

  // Takes the first waiting line if it may go at `nowMs`, counting its cost.
  bool Pop(int64_t nowMs, std::string* line);

  // A new connection: nothing waits, nothing has been spent.
  void Reset();

  size_t waiting() const { return waiting_.size(); }

 private:
  struct Spent {
    int64_t atMs;
    int cost;
  };

  int64_t DueMs(int cost, int64_t nowMs) const;

  FloodQuota quota_;
  int64_t spanMs_;
  std::deque<std::string> waiting_;
  std::deque<Spent> spent_;  // oldest first
};

}  // namespace bncs
