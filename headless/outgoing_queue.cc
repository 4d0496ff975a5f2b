/*
 * Paces lines by a sliding window over the costs already sent. NextDueMs and Pop both put the
 * front line through DueMs, so Pop accepts the moment NextDueMs names. A costly line at the front
 * holds up cheaper ones behind it.
 */
#include "outgoing_queue.h"

namespace headless {

OutgoingQueue::OutgoingQueue(const bnet::FloodQuota& quota, int64_t marginMs)
    : quota_(quota), spanMs_(int64_t(quota.windowSeconds) * 1000 + marginMs) {}

void OutgoingQueue::Push(const std::string& line) { waiting_.push_back(line); }

std::optional<int64_t> OutgoingQueue::NextDueMs(int64_t nowMs) const {
  if (waiting_.empty()) return std::nullopt;
  return DueMs(bnet::LineCost(waiting_.front(), quota_), nowMs);
}

bool OutgoingQueue::Pop(int64_t nowMs, std::string* line) {
  if (waiting_.empty()) return false;
  const int cost = bnet::LineCost(waiting_.front(), quota_);
  if (DueMs(cost, nowMs) > nowMs) return false;
  while (!spent_.empty() && spent_.front().atMs + spanMs_ <= nowMs) spent_.pop_front();
  spent_.push_back({nowMs, cost});
  *line = std::move(waiting_.front());
  waiting_.pop_front();
  return true;
}

void OutgoingQueue::Reset() {
  waiting_.clear();
  spent_.clear();
}

// The earliest moment from `nowMs` on when `cost` stays below the quota
// beside what still counts; the server refuses a total that reaches it.
int64_t OutgoingQueue::DueMs(int cost, int64_t nowMs) const {
  int counted = 0;
  for (const Spent& spent : spent_)
    if (spent.atMs + spanMs_ > nowMs) counted += spent.cost;
  // With a quota of 5, costs 3 and 1 still counting and a line of cost 2, 4 + 2 is too much; the
  // line is due when the 3 expires, as 1 + 2 fits.
  if (counted == 0 || counted + cost < quota_.lines) return nowMs;
  int64_t due = nowMs;
  for (const Spent& spent : spent_) {
    if (spent.atMs + spanMs_ <= nowMs) continue;
    counted -= spent.cost;
    due = spent.atMs + spanMs_;
    if (counted == 0 || counted + cost < quota_.lines) break;
  }
  return due;
}

}  // namespace headless
