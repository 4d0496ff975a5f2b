#include "host_console.h"

#include <errno.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "host/console_colours.h"

namespace bncs {

namespace {

constexpr char kReset[] = "\033[0m";
constexpr char kPlain[] = "";
constexpr char kGreen[] = "\033[32m";
constexpr char kCyan[] = "\033[36m";
constexpr char kYellow[] = "\033[33m";
constexpr char kRed[] = "\033[31m";
constexpr char kBold[] = "\033[1m";

// The plug-in's console colours, as this host shows them.
const char* PluginColour(uint32_t code) {
  switch (code) {
    case kColourStartUp:
      return kGreen;
    case kColourCount:
      return kCyan;
    case kColourNotice:
      return kYellow;
    case kColourStatus:
      return kBold;
  }
  return kPlain;
}

// Text from the server or the plug-in may hold control bytes; they never
// reach the terminal or the log as such.
std::string Printable(const std::string& text) {
  std::string printable = text;
  for (char& c : printable)
    if (uint8_t(c) < 0x20 || c == 0x7F) c = '?';
  return printable;
}

}  // namespace

Console::Console() : outIsTerminal_(isatty(STDOUT_FILENO)), errIsTerminal_(isatty(STDERR_FILENO)) {}

Console::~Console() {
  if (log_) fclose(log_);
}

bool Console::OpenLog(const std::string& path, std::string* error) {
  log_ = fopen(path.c_str(), "ae");
  if (log_) return true;
  *error = "cannot open the log file " + path + ": " + strerror(errno);
  return false;
}

void Console::Plugin(uint32_t colour, const std::string& message) {
  Write(stdout, outIsTerminal_, PluginColour(colour), "[Quizlark] " + message);
}

void Console::Channel(const std::string& text) { Write(stdout, outIsTerminal_, kPlain, text); }

void Console::Server(bool isError, const std::string& text) {
  Write(stdout, outIsTerminal_, isError ? kRed : kCyan, "[server] " + text);
}

void Console::Info(const std::string& text) {
  Write(stdout, outIsTerminal_, kPlain, "[host] " + text);
}

void Console::Warning(const std::string& text) {
  Write(stdout, outIsTerminal_, kYellow, "[host] " + text);
}

void Console::Error(const std::string& text) {
  Write(stderr, errIsTerminal_, kRed, "[host] " + text);
}

void Console::Write(FILE* stream, bool colours, const char* colour, const std::string& text) {
  const std::string line = Printable(text);
  const time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  char date[16], clock[16];
  strftime(date, sizeof date, "%Y-%m-%d", &local);
  strftime(clock, sizeof clock, "%H:%M:%S", &local);
  if (colours && *colour)
    fprintf(stream, "[%s] %s%s%s\n", clock, colour, line.c_str(), kReset);
  else
    fprintf(stream, "[%s] %s\n", clock, line.c_str());
  fflush(stream);
  if (!log_) return;
  fprintf(log_, "%s %s %s\n", date, clock, line.c_str());
  fflush(log_);
}

}  // namespace bncs
