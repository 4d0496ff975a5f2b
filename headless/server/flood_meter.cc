/*
 * Judges a line by a running total of recent costs, taking expired ones off the front before
 * adding the new one.
 */
#include "flood_meter.h"

namespace bncs {

FloodMeter::Verdict FloodMeter::Charge(int cost, int64_t nowMs) {
  const int64_t windowMs = int64_t(quota_.windowSeconds) * 1000;
  while (!charged_.empty() && charged_.front().atMs + windowMs <= nowMs) {
    total_ -= charged_.front().cost;
    charged_.pop_front();
  }
  charged_.push_back({nowMs, cost});
  total_ += cost;
  // Tested first, since such a total may exceed the quota too.
  if (total_ >= disconnectAt_) return Verdict::kDisconnect;
  if (total_ > quota_.lines) return Verdict::kDrop;
  return Verdict::kPass;
}

}  // namespace bncs
