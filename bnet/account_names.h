// Account names as a Battle.net server compares them: ASCII letter case is
// ignored and nothing else, so "Ann" and "aNN" are one account and "Änn"
// another. The plug-in's own compare folds the same letters.
#pragma once

#include <string>

namespace bnet {

// The name with its ASCII letters in lower case: equal keys, one account.
std::string AccountKey(const std::string& name);

inline bool SameAccount(const std::string& a, const std::string& b) {
  return a.size() == b.size() && AccountKey(a) == AccountKey(b);
}

}  // namespace bnet
