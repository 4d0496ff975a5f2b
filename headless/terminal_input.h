// Lines typed on the terminal (or piped in), read without blocking and cut
// at line ends; a line longer than a chat line is reported, not cut.
#pragma once

#include <stddef.h>

#include <string>

namespace headless {

class TerminalInput {
 public:
  static constexpr size_t kMaxLine = 255;  // the longest chat line

  enum class Next { kNone, kLine, kTooLong };

  explicit TerminalInput(int fd) : fd_(fd) {}

  // -1 once the input has ended: it is not watched any more.
  int fd() const { return open_ ? fd_ : -1; }

  // Reads what is there; call when the descriptor is readable.
  void ReadAvailable();
  Next NextLine(std::string* line);

 private:
  int fd_;
  bool open_ = true;
  bool skipping_ = false;  // inside a line already reported as too long
  std::string pending_;
};

}  // namespace headless
