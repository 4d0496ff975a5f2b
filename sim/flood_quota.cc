/*
 * Admits a line only while its cost and the costs charged within the sliding window together stay
 * within the rules.
 */
#include "flood_quota.h"

bool FloodQuota::Admit(int64_t nowMs, const std::string& line) {
  const int64_t windowMs = int64_t(rules_.windowSeconds) * 1000;
  while (!charged_.empty() && charged_.front().first <= nowMs - windowMs) charged_.pop_front();
  int spent = 0;
  for (const auto& charged : charged_) spent += charged.second;
  const int cost = bncs::LineCost(line, rules_);
  if (spent + cost > rules_.lines) {
    // A dropped line is not charged, so it uses up no budget.
    ++dropped_;
    return false;
  }
  charged_.push_back({nowMs, cost});
  return true;
}
