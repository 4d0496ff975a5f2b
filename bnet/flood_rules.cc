/*
 * Sorts a chat line by its command word, prices it, and holds a client's running total against a
 * quota. KindOf decides how the rest reads a line. ChargesOf prices a line on its own, for
 * LineCost and NeedsParts, while FloodMeter applies the same ChargeFor over time. Both must price
 * an emote's folded text alike, or the forecast and the meter would disagree.
 */
#include "flood_rules.h"

#include <string.h>

#include "chat_packets.h"

namespace bnet {

namespace {

// The command word, matched as the server matches it: ignoring case, and
// followed by a blank or the end.
bool HasCommand(const std::string& line, const char* command) {
  const size_t length = strlen(command);
  if (line.size() < length || strncasecmp(line.c_str(), command, length) != 0) return false;
  // Without the check for a blank, "/whois" would match "/w" and count as a whisper.
  return line.size() == length || IsBlank(line[length]);
}

// Skips one word and the blanks after it.
size_t AfterWord(const std::string& line, size_t at) {
  while (at < line.size() && !IsBlank(line[at])) ++at;
  while (at < line.size() && IsBlank(line[at])) ++at;
  return at;
}

int ChargeFor(size_t length, const FloodQuota& quota) {
  const size_t wrap = size_t(quota.wrapLength);
  // Rounds up: with a wrap of 40, a length of 40 costs 1 and 41 costs 2; an empty line still costs
  // 1.
  return length > wrap ? int((length + wrap - 1) / wrap) : 1;
}

}  // namespace

LineKind KindOf(const std::string& line) {
  if (line.empty() || line[0] != '/') return LineKind::kTalk;
  if (HasCommand(line, "/me") || HasCommand(line, "/emote")) return LineKind::kEmote;
  for (const char* whisper : {"/w", "/whisper", "/m", "/msg"})
    if (HasCommand(line, whisper)) return LineKind::kWhisper;
  return LineKind::kCommand;
}

size_t TextStart(const std::string& line) {
  switch (KindOf(line)) {
    case LineKind::kTalk:
      return 0;
    case LineKind::kEmote:
      return AfterWord(line, 0);
    case LineKind::kWhisper:
      // The inner call passes the command and the outer one the name: in "/w Ann hi" they give 3,
      // then 7.
      return AfterWord(line, AfterWord(line, 0));
    case LineKind::kCommand:
      break;
  }
  return line.size();
}

std::string TextOf(const std::string& line) { return line.substr(TextStart(line)); }

std::string WhisperName(const std::string& line) {
  if (KindOf(line) != LineKind::kWhisper) return "";
  const size_t start = AfterWord(line, 0);
  size_t end = start;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  return line.substr(start, end - start);
}

std::vector<int> ChargesOf(const std::string& line, const FloodQuota& quota) {
  std::vector<int> charges = {ChargeFor(line.size(), quota)};
  if (KindOf(line) == LineKind::kEmote) {
    const std::string text = FoldBlanks(TextOf(line));
    if (!text.empty()) charges.push_back(ChargeFor(text.size(), quota));
  }
  return charges;
}

int LineCost(const std::string& line, const FloodQuota& quota) {
  int cost = 0;
  for (int charge : ChargesOf(line, quota)) cost += charge;
  return cost;
}

bool NeedsParts(const std::string& line, const FloodQuota& quota) {
  // With the default quota, "/me " and 80 letters cost 3 for the 84 characters plus 2 for the
  // text; that 5 reaches the limit even on an empty meter.
  return line.size() > size_t(quota.maxLine) || LineCost(line, quota) >= quota.lines;
}

FloodMeter::Verdict FloodMeter::Charge(const std::string& line, int64_t nowSeconds) {
  Verdict verdict;
  const LineKind kind = KindOf(line);
  if (ChargeOnce(line.size(), nowSeconds, &verdict) != Outcome::kPass) {
    if (kind != LineKind::kTalk)
      verdict.notices.push_back(kCommandsTooQuicklyBefore + serverName_ + kCommandsTooQuicklyAfter);
    return verdict;
  }
  if (kind == LineKind::kEmote) {
    // A refused second charge sends no notice about commands.
    const std::string text = FoldBlanks(TextOf(line));
    // The outcome can be dropped because ChargeOnce has already written a refusal or disconnect
    // into the verdict.
    if (!text.empty()) ChargeOnce(text.size(), nowSeconds, &verdict);
  }
  return verdict;
}

FloodMeter::Outcome FloodMeter::ChargeOnce(size_t length, int64_t nowSeconds, Verdict* verdict) {
  if (length > size_t(quota_.maxLine)) {
    verdict->passed = false;
    verdict->notices.push_back(kLineTooLong);
    return Outcome::kTooLong;
  }
  // Stops at the first charge still in the window, which relies on times that never go back
  // between calls. With a window of 5, a charge made at 10 goes at 15.
  while (!charged_.empty() && nowSeconds >= charged_.front().atSeconds + quota_.windowSeconds) {
    total_ -= charged_.front().count;
    charged_.pop_front();
  }
  const int count = ChargeFor(length, quota_);
  charged_.push_back({nowSeconds, count});
  total_ += count;
  // By default a total of 4 passes, 5 to 9 is refused and 10 disconnects.
  if (total_ < quota_.lines) return Outcome::kPass;
  verdict->passed = false;
  verdict->notices.push_back(kQuotaExceeded);
  if (total_ < quota_.disconnectAt) return Outcome::kRefused;
  verdict->disconnect = true;
  return Outcome::kDisconnect;
}

}  // namespace bnet
