/*
 * Reads standard input in chunks and hands over complete lines, for input that needs no editing.
 * ReadReady collects bytes in pending_, since a chunk may end in mid-line, and Hand cuts lines off
 * its front; a rest without a newline waits for the next call.
 */
#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include "line_editor.h"

namespace {

constexpr size_t kMaxPending = 4096;  // a longer line is handed over in pieces

class PlainLines : public LineEditor {
 public:
  PlainLines(LineHandler onLine, EndHandler onEnd)
      : onLine_(std::move(onLine)), onEnd_(std::move(onEnd)) {}

  void ReadReady() override {
    char buffer[1024];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    // An interrupted read is not the end of input; the caller simply comes back.
    if (got < 0 && errno == EINTR) return;
    if (got <= 0) {
      // The last line may lack its newline, so it is handed over before the end is reported.
      if (!pending_.empty()) Hand(pending_.size(), 0);
      onEnd_();
      return;
    }
    pending_.append(buffer, size_t(got));
    for (;;) {
      const size_t end = pending_.find('\n');
      if (end != std::string::npos)
        Hand(end, 1);
      else if (pending_.size() >= kMaxPending)
        Hand(kMaxPending, 0);
      else
        break;
    }
  }

  void Print(const std::string& line) override {
    fputs(line.c_str(), stdout);
    fputc('\n', stdout);
    fflush(stdout);
  }

 private:
  // Hands over the first `length` characters, dropping `separator` more.
  void Hand(size_t length, size_t separator) {
    std::string line = pending_.substr(0, length);
    // Removed before the handler runs, so pending_ already holds only what follows this line.
    pending_.erase(0, length + separator);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    onLine_(line);
  }

  LineHandler onLine_;
  EndHandler onEnd_;
  std::string pending_;
};

}  // namespace

std::unique_ptr<LineEditor> OpenPlainLines(LineHandler onLine, EndHandler onEnd) {
  return std::make_unique<PlainLines>(std::move(onLine), std::move(onEnd));
}

#ifndef QUIZLARK_SIM_READLINE
std::unique_ptr<LineEditor> OpenLineEditor(const std::string&, LineHandler onLine,
                                           EndHandler onEnd) {
  return OpenPlainLines(std::move(onLine), std::move(onEnd));
}
#endif
