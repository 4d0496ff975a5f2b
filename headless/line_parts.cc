/*
 * Cuts a chat line that the flood rule refuses into parts, by finding through trial how much text
 * fits behind its prefix and then walking the text in steps of at most that length.
 */
#include "line_parts.h"

#include "bnet/chat_packets.h"

namespace headless {

namespace {

bool Passes(const std::string& line, const bnet::FloodQuota& quota) {
  return !bnet::NeedsParts(line, quota);
}

// The longest text behind `prefix` that passes; 0 when none does.
size_t LongestText(const std::string& prefix, const bnet::FloodQuota& quota) {
  size_t length = 0;
  while (Passes(prefix + std::string(length + 1, 'x'), quota)) ++length;
  return length;
}

}  // namespace

std::vector<std::string> SplitIntoParts(const std::string& line, const bnet::FloodQuota& quota) {
  if (Passes(line, quota) || bnet::KindOf(line) == bnet::LineKind::kCommand) return {line};
  const size_t start = bnet::TextStart(line);
  const std::string prefix = line.substr(0, start);
  const size_t longest = LongestText(prefix, quota);
  if (longest == 0) return {line};
  std::vector<std::string> parts;
  for (size_t at = start; at < line.size();) {
    while (at < line.size() && bnet::IsBlank(line[at])) ++at;
    if (at == line.size()) break;
    size_t end = at + longest;
    if (end >= line.size()) {
      end = line.size();
    } else if (!bnet::IsBlank(line[end])) {
      // With room for 8, "hello wide world" would be cut inside "wide"; walking back to the start
      // of that word leaves "hello", and "wide" and "world" follow as parts of their own.
      size_t blank = end;
      while (blank > at && !bnet::IsBlank(line[blank - 1])) --blank;
      if (blank > at) end = blank;  // else one word fills the part: cut it
    }
    size_t last = end;
    while (last > at && bnet::IsBlank(line[last - 1])) --last;
    parts.push_back(prefix + line.substr(at, last - at));
    at = end;
  }
  // Text made up only of blanks yields no part; the line then goes back unchanged, so the result
  // is never empty.
  if (parts.empty()) return {line};
  return parts;
}

}  // namespace headless
