#include "flood_quota.h"

bool FloodQuota::Admit(int64_t nowMs, size_t length, bool emote) {
  while (!charged_.empty() && charged_.front().first <= nowMs - kQuotaWindowMs)
    charged_.pop_front();
  int spent = 0;
  for (const auto& line : charged_) spent += line.second;
  const size_t units = (length + kQuotaCharactersPerUnit - 1) / kQuotaCharactersPerUnit;
  const int cost = int(units) * (emote ? 2 : 1);
  if (spent + cost > kQuotaUnits) {
    ++dropped_;
    return false;
  }
  charged_.push_back({nowMs, cost});
  return true;
}
