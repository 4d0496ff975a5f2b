// The flood rule of a Battle.net chat server, exactly as PvPGN applies it,
// in one place for every side: the headless host's queue paces by it, the
// test server and the sim's quota enforce it, the operator tool warns by it.
//
// Each line a client sends is charged once, and an emote twice: once as a
// command for the whole line, once for its text with the blanks folded.
// Before each charge the charges at least `windowSeconds` old are forgotten
// (time stamps are whole seconds); the charge is ceil(length / wrapLength),
// at least 1, and is added to the running total even when the line is then
// refused, which it is when the total reaches `lines`. A total that reaches
// `disconnectAt` ends the connection. A line longer than `maxLine` is refused
// at once and not charged.
#pragma once

#include <stdint.h>

#include <deque>
#include <string>
#include <vector>

namespace bnet {

struct FloodQuota {  // a stock server's settings
  int lines = 5;
  int windowSeconds = 5;
  int wrapLength = 40;
  int maxLine = 200;
  int disconnectAt = 10;
};

// The server's notices, word for word.
constexpr char kQuotaExceeded[] = "Your message quota has been exceeded!";
constexpr char kLineTooLong[] = "Your line length quota has been exceeded!";
// The server's name stands between the two halves.
constexpr char kCommandsTooQuicklyBefore[] = "You are sending commands to ";
constexpr char kCommandsTooQuicklyAfter[] =
    " too quickly and risk being disconnected for flooding. Please slow down.";

enum class LineKind { kTalk, kEmote, kWhisper, kCommand };

LineKind KindOf(const std::string& line);

// Where the text of a line starts: after the command word (and, for a
// whisper, the name) and the blanks that follow; 0 for talk; the end of the
// line for other commands.
size_t TextStart(const std::string& line);
std::string TextOf(const std::string& line);
// The recipient a whisper names.
std::string WhisperName(const std::string& line);

// The charges the server makes for `line`, in order.
std::vector<int> ChargesOf(const std::string& line, const FloodQuota& quota);
int LineCost(const std::string& line, const FloodQuota& quota);

// True when the line can never pass in one piece: it is too long, or its
// cost alone reaches the quota.
bool NeedsParts(const std::string& line, const FloodQuota& quota);

// One client's running total, kept as the server keeps it.
class FloodMeter {
 public:
  struct Verdict {
    bool passed = true;
    bool disconnect = false;
    std::vector<std::string> notices;  // error lines the server sends the client
  };

  FloodMeter(const FloodQuota& quota, const std::string& serverName)
      : quota_(quota), serverName_(serverName) {}

  Verdict Charge(const std::string& line, int64_t nowSeconds);
  int Total() const { return total_; }

 private:
  struct Charged {
    int64_t atSeconds;
    int count;
  };

  enum class Outcome { kPass, kTooLong, kRefused, kDisconnect };
  Outcome ChargeOnce(size_t length, int64_t nowSeconds, Verdict* verdict);

  FloodQuota quota_;
  std::string serverName_;
  std::deque<Charged> charged_;  // oldest first
  int total_ = 0;
};

}  // namespace bnet
