/*
 * Works out what a chat line costs against the flood quota, from its length and whether it is an
 * emote.
 */
#include "flood_rules.h"

namespace bncs {

namespace {

// Folds only the line, so the prefix must be given in lower case.
bool StartsWithIgnoringCase(const std::string& line, const std::string& prefix) {
  if (line.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = line[i] >= 'A' && line[i] <= 'Z' ? char(line[i] - 'A' + 'a') : line[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsEmote(const std::string& line) {
  return StartsWithIgnoringCase(line, "/me ") || StartsWithIgnoringCase(line, "/emote ");
}

int LineCost(const std::string& line, const FloodQuota& quota) {
  const size_t wrap = size_t(quota.wrapLength);
  // Rounds up: with a wrap of 40, 41 characters cost 2. An empty line costs 1.
  const int cost = line.size() <= wrap ? 1 : int((line.size() + wrap - 1) / wrap);
  return IsEmote(line) ? 2 * cost : cost;
}

}  // namespace bncs
