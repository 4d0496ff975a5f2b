// The host's own emotes, followed until the server has echoed them back.
// The plug-in waits for the echo of its question and hint lines, but the
// server folds an emote's blanks, and a long emote goes out in parts, so the
// echo is not what the plug-in sent. Once every part of an emote has come
// back, in order, the plug-in is handed the whole text it sent; nothing is
// made up for a part that never came back.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace headless {

class EchoTracker {
 public:
  static constexpr int64_t kStallMs = 30000;
  static constexpr size_t kMaxFollowed = 100;

  enum class Echo { kNotFollowed, kPart, kWhole };

  // An emote line about to go out as `parts` (the line itself when whole).
  void Expect(const std::string& line, const std::vector<std::string>& parts);
  // An emote part left the host at `nowMs`.
  void Sent(const std::string& part, int64_t nowMs);
  // An emote of the host's own account came back with `text`; on kWhole,
  // `whole` is the text the line carried after its command word.
  Echo OnEcho(const std::string& text, std::string* whole);
  // The lines whose awaited echo is `kStallMs` overdue, each told once.
  std::vector<std::string> TakeStalled(int64_t nowMs);
  std::optional<int64_t> NextStallMs() const;
  // A new connection: nothing more will come back.
  void Reset() { followed_.clear(); }

 private:
  struct Followed {
    std::string line;
    std::string text;                 // what the plug-in expects back
    std::vector<std::string> echoes;  // each part as the server echoes it
    std::vector<int64_t> sentAtMs;    // of the parts sent so far
    size_t echoed = 0;
    bool toldStalled = false;
  };

  std::deque<Followed> followed_;  // in the order sent
};

}  // namespace headless
