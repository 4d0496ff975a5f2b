/*
 * Writes the host's output to the terminal and the log. The public methods choose stream, colour
 * and prefix, then pass through Write, which bounds the line and holds back repeats, and Show,
 * which stamps it, prints it and copies it to the log. The repeat state is shared by both streams,
 * so a line on one ends a run on the other.
 */
#include "host_console.h"

#include <time.h>
#include <unistd.h>

#include "3_host/console_colours.h"
#include "3_host/output.h"
#include "visible_text.h"

namespace headless {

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
    case host::kColourStartUp:
      return kGreen;
    case host::kColourCount:
      return kCyan;
    case host::kColourNotice:
      return kYellow;
    case host::kColourStatus:
      return kBold;
  }
  return kPlain;
}

// UTF-8 continuation bytes have the form 10xxxxxx: 0xA9 & 0xC0 is 0x80.
bool IsContinuationByte(char c) { return (uint8_t(c) & 0xC0) == 0x80; }

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string ShownLine(const std::string& text) {
  if (text.size() <= Console::kMaxLineBytes) return terminal::VisibleText(text);
  // `cut` is the first byte left out. If a two-byte character fills bytes 1023 and 1024, the cut
  // moves back to 1023, and a text of 1030 bytes ends in "(7 more bytes)". Three steps are enough
  // for UTF-8 and keep malformed text from being eaten further.
  size_t cut = Console::kMaxLineBytes;
  // Back to the start of a UTF-8 character, when one is cut.
  for (size_t back = 0; back < 3 && cut > 0 && IsContinuationByte(text[cut]); ++back) --cut;
  return terminal::VisibleText(std::string_view(text).substr(0, cut)) + " (" +
         Counted(text.size() - cut, "more byte", "more bytes") + ")";
}

Console::Console() : outIsTerminal_(isatty(STDOUT_FILENO)), errIsTerminal_(isatty(STDERR_FILENO)) {}

// A run still being counted would otherwise end untold.
Console::~Console() { TellRepeats(); }

bool Console::OpenLog(const std::string& path, uint64_t maxBytes, std::string* error) {
  return log_.Open(path, maxBytes, error);
}

void Console::Plugin(uint32_t colour, const std::string& message) {
  Write(stdout, PluginColour(colour), host::kConsolePrefix + message);
}

void Console::Channel(const std::string& text) { Write(stdout, kPlain, text); }

void Console::Server(bool isError, const std::string& text) {
  Write(stdout, isError ? kRed : kCyan, "[server] " + text);
}

void Console::Info(const std::string& text) { Write(stdout, kPlain, "[host] " + text); }

void Console::Warning(const std::string& text) { Write(stdout, kYellow, "[host] " + text); }

void Console::Error(const std::string& text) { Write(stderr, kRed, "[host] " + text); }

void Console::Write(FILE* stream, const char* colour, const std::string& text) {
  std::string line = ShownLine(text);
  if (line == last_ && stream == lastStream_) {
    if (++repeats_ > kMaxRepeats) return;
  } else {
    // Must come before `lastStream_` changes, since the count belongs on the stream of the old
    // line. Ten equal lines give three shown and "repeated 7 times".
    TellRepeats();
    last_ = line;
    lastStream_ = stream;
    repeats_ = 1;
  }
  Show(stream, colour, line, true);
}

void Console::TellRepeats() {
  if (repeats_ > kMaxRepeats)
    Show(lastStream_, kPlain,
         "[host] last line repeated " + Counted(size_t(repeats_ - kMaxRepeats), "time", "times"),
         true);
  repeats_ = 0;
}

void Console::Show(FILE* stream, const char* colour, const std::string& line, bool toLog) {
  const time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  char date[16], clock[16];
  strftime(date, sizeof date, "%Y-%m-%d", &local);
  strftime(clock, sizeof clock, "%H:%M:%S", &local);
  // An empty colour prints no escapes, not even the reset.
  const bool colours = *colour && (stream == stderr ? errIsTerminal_ : outIsTerminal_);
  if (colours)
    fprintf(stream, "[%s] %s%s%s\n", clock, colour, line.c_str(), kReset);
  else
    fprintf(stream, "[%s] %s\n", clock, line.c_str());
  fflush(stream);
  if (!toLog || !log_.open()) return;
  const bool written = log_.Append(std::string(date) + " " + clock + " " + line + "\n");
  // Goes straight to Show with `toLog` false: this keeps the failure from calling itself again and
  // leaves the repeat count alone.
  if (!written && !logFailing_)
    Show(stderr, kRed,
         "[host] cannot write the log file " + terminal::VisibleText(log_.path()) + ": " +
             log_.error() + "; it misses lines until it takes them again",
         false);
  logFailing_ = !written;
}

}  // namespace headless
