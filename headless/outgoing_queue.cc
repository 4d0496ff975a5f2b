#include "outgoing_queue.h"

namespace bncs {

OutgoingQueue::OutgoingQueue(const FloodQuota& quota, int64_t marginMs)
    : quota_(quota), spanMs_(int64_t(quota.windowSeconds) * 1000 + marginMs) {}

OutgoingQueue::Refusal OutgoingQueue::Push(const std::string& line) {
  if (LineCost(line, quota_) > quota_.lines) return Refusal::kOverQuota;
  if (waiting_.size() >= kMaxWaiting) return Refusal::kQueueFull;
  waiting_.push_back(line);
  return Refusal::kNone;
}

std::optional<int64_t> OutgoingQueue::NextDueMs(int64_t nowMs) const {
  if (waiting_.empty()) return std::nullopt;
  return DueMs(LineCost(waiting_.front(), quota_), nowMs);
}

bool OutgoingQueue::Pop(int64_t nowMs, std::string* line) {
  if (waiting_.empty()) return false;
  const int cost = LineCost(waiting_.front(), quota_);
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

// The earliest moment from `nowMs` on when `cost` fits beside what still counts.
int64_t OutgoingQueue::DueMs(int cost, int64_t nowMs) const {
  int counted = 0;
  for (const Spent& spent : spent_)
    if (spent.atMs + spanMs_ > nowMs) counted += spent.cost;
  if (counted + cost <= quota_.lines) return nowMs;
  for (const Spent& spent : spent_) {
    if (spent.atMs + spanMs_ <= nowMs) continue;
    counted -= spent.cost;
    if (counted + cost <= quota_.lines) return spent.atMs + spanMs_;
  }
  return nowMs;  // unreachable: Push refuses lines that cost more than the whole quota
}

}  // namespace bncs
