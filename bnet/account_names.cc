/*
 * Lowers A to Z byte by byte; other bytes and the length stay.
 */
#include "account_names.h"

namespace bnet {

std::string AccountKey(const std::string& name) {
  std::string key = name;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return key;
}

}  // namespace bnet
