// Everything quizlark-host shows: the channel as a chat client shows it, the
// plug-in's console lines in their colours, the server's notices and the
// host's own lines; each stamped with the time, on standard output (errors on
// standard error), coloured only on a terminal, and copied with the date to
// the log file when there is one.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>

namespace bncs {

class Console {
 public:
  Console();
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  bool OpenLog(const std::string& path, std::string* error);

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
  void Write(FILE* stream, bool colours, const char* colour, const std::string& text);

  FILE* log_ = nullptr;
  bool outIsTerminal_;
  bool errIsTerminal_;
};

}  // namespace bncs
