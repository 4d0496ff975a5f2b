// Everything quizlark-host shows: the channel as a chat client shows it, the
// plug-in's console lines in their colours, the server's notices and the
// host's own lines; each stamped with the time, on standard output (errors on
// standard error), coloured only on a terminal, and copied with the date to
// the log file when there is one.
//
// Much of it is text from outside (the server, its users), so every line is
// bounded before it is shown: cut at kMaxLineBytes, its control and
// bidirectional characters made visible escapes, and a line that comes
// again and again in a row shown kMaxRepeats times, then counted.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>

#include "log_file.h"

namespace headless {

class Console {
 public:
  static constexpr size_t kMaxLineBytes = 1024;  // of the text, before its escapes
  static constexpr int kMaxRepeats = 3;

  Console();
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  bool OpenLog(const std::string& path, uint64_t maxBytes, std::string* error);

  // A console line of the plug-in, its text without prefix and line end.
  void Plugin(uint32_t colour, const std::string& message);
  // What the channel shows: talk, emotes, whispers, joins and leaves.
  void Channel(const std::string& text);
  // An information or error message the server sent this client.
  void Server(bool isError, const std::string& text);
  void Info(const std::string& text);
  void Warning(const std::string& text);
  void Error(const std::string& text);

 private:
  void Write(FILE* stream, const char* colour, const std::string& text);
  void Show(FILE* stream, const char* colour, const std::string& line, bool toLog);
  void TellRepeats();

  LogFile log_;
  bool logFailing_ = false;  // told once, until a line is written again
  bool outIsTerminal_;
  bool errIsTerminal_;
  std::string last_;  // the last line shown, and how often it came in a row
  int repeats_ = 0;
  FILE* lastStream_ = nullptr;
};

// The text as a line shows it: at most kMaxLineBytes of it, cut between
// characters and "(N more bytes)" said, and made visible.
std::string ShownLine(const std::string& text);

}  // namespace headless
