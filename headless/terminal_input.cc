#include "terminal_input.h"

#include <errno.h>
#include <unistd.h>

namespace headless {

namespace {

constexpr size_t kReadChunk = 1024;

}  // namespace

void TerminalInput::ReadAvailable() {
  char chunk[kReadChunk];
  const ssize_t n = read(fd_, chunk, sizeof chunk);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    open_ = false;
    if (!pending_.empty()) pending_.push_back('\n');  // the last line had no line end
    return;
  }
  pending_.append(chunk, size_t(n));
}

TerminalInput::Next TerminalInput::NextLine(std::string* line) {
  for (;;) {
    const size_t end = pending_.find('\n');
    if (end == std::string::npos) {
      if (pending_.size() <= kMaxLine + 1) return Next::kNone;  // room for a CR
      // Far too long already: drop what came, and the rest up to the line end.
      pending_.clear();
      if (skipping_) return Next::kNone;
      skipping_ = true;
      return Next::kTooLong;
    }
    std::string text = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    if (skipping_) {
      skipping_ = false;
      continue;
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.size() > kMaxLine) return Next::kTooLong;
    *line = std::move(text);
    return Next::kLine;
  }
}

}  // namespace headless
