// The host's own commands, typed on its console: /help, /status and /quit.
// Every other typed line goes to the plug-in first, then to the server.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#include <string>
#include <vector>

namespace headless {

enum class ConsoleCommand { kNone, kHelp, kStatus, kQuit };

// The command a typed line is: the whole line, ignoring ASCII letter case
// and blanks after it.
ConsoleCommand ConsoleCommandOf(const std::string& line);

// /help's answer, a line a command.
std::vector<std::string> HelpLines();

// The plug-in's mode after it took the typed command `text` (without its
// '/'); nullptr when the command changes no mode.
const char* ModeAfter(const std::string& text);
constexpr char kModeAtStart[] = "phrase-triggered";

struct HostStatus {
  std::string server;   // HOST:PORT
  std::string account;  // as the channel shows it
  bool connected;
  std::string channel;
  const char* mode;
  bool gameRunning;
  int32_t questions, players;
  size_t waitingLines;
  time_t lastSaved;        // 0 when the plug-in has saved nothing since it loaded
  time_t lastSaveFailure;  // 0 when no save failed
};

// /status's answer, a line a fact.
std::vector<std::string> StatusLines(const HostStatus& status);

}  // namespace headless
