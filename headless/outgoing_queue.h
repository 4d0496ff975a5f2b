// The host's outgoing chat lines, paced so that the server's flood rule
// never refuses one: a refused tracked line would stall the quiz. Lines keep
// their order, one per packet; the host splits a line that could never pass
// before it gets here. A command that cannot be split waits until nothing
// counts against it, so that it is never held back for good.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <deque>
#include <optional>
#include <string>

#include "bnet/flood_rules.h"

namespace headless {

class OutgoingQueue {
 public:
  static constexpr size_t kMaxWaiting = 100;

  // `marginMs` lengthens the window the host counts by: a line reaches the
  // server later than it was sent, and the server's seconds are whole.
  OutgoingQueue(const bnet::FloodQuota& quota, int64_t marginMs);

  // False when `count` more lines would not fit beside those waiting.
  bool HasRoom(size_t count) const { return waiting_.size() + count <= kMaxWaiting; }
  void Push(const std::string& line);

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

  bnet::FloodQuota quota_;
  int64_t spanMs_;
  std::deque<std::string> waiting_;
  std::deque<Spent> spent_;  // oldest first
};

}  // namespace headless
