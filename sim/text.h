// Comparing lines as the channel does.
#pragma once

#include <string>

inline bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}
