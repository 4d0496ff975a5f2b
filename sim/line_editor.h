// The terminal's input line. With GNU readline (when the build has it and
// the input is a terminal) lines can be edited and recalled; otherwise they
// are read as they come. Either way the sim's loop waits on standard input
// and hands over whatever is ready, so timers run while the user types.
#pragma once

#include <functional>
#include <memory>
#include <string>

using LineHandler = std::function<void(const std::string& line)>;
using EndHandler = std::function<void()>;

class LineEditor {
 public:
  virtual ~LineEditor() = default;
  // Reads what standard input has ready, calling the handlers.
  virtual void ReadReady() = 0;
  // Writes a line of output without breaking the line being typed.
  virtual void Print(const std::string& line) = 0;
};

std::unique_ptr<LineEditor> OpenLineEditor(const std::string& prompt, LineHandler onLine,
                                           EndHandler onEnd);

// Plain lines, without editing.
std::unique_ptr<LineEditor> OpenPlainLines(LineHandler onLine, EndHandler onEnd);
