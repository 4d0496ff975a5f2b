/*
 * Turns each message into one finished line. Show and Console escape the text and pick a style and
 * prefix, and Emit adds the time stamp and passes the line to the sink, or to standard output when
 * there is none. Styles are added after escaping, so the colour codes work while control codes in
 * the text do not.
 */
#include "transcript.h"

#include <stdio.h>

#include "3_host/console_colours.h"
#include "host_kit.h"

namespace {

constexpr char kReset[] = "\033[0m";
constexpr char kDim[] = "\033[2m";

const char* KindStyle(Shown kind) {
  switch (kind) {
    case Shown::kTalk:
      return "";
    case Shown::kEmote:
      return "\033[1m";
    case Shown::kWhisper:
      return "\033[36m";
    case Shown::kPresence:
    case Shown::kSim:
    case Shown::kTrace:
      return kDim;
    case Shown::kServer:
      return "\033[31m";
    case Shown::kError:
      return "\033[1;31m";
  }
  return "";
}

const char* KindPrefix(Shown kind) {
  switch (kind) {
    case Shown::kServer:
      return "server: ";
    case Shown::kSim:
      return "sim: ";
    case Shown::kError:
      return "error: ";
    case Shown::kTrace:
      return "trace: ";
    default:
      return "";
  }
}

// The plug-in's console colours, as this terminal shows them.
const char* ConsoleStyle(uint32_t colour) {
  switch (colour) {
    case host::kColourStartUp:
      return "\033[34m";
    case host::kColourCount:
      return "\033[32m";
    case host::kColourNotice:
      return "\033[33m";
    case host::kColourStatus:
      return "\033[35m";
    default:
      return "";
  }
}

// Text from users and files never reaches the terminal as control codes:
// a tab shows as \t, any other as \xNN.
std::string Printable(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    if (c == '\t') {
      shown += "\\t";
    } else if ((unsigned char)c < 0x20 || c == 0x7F) {
      // Room for four characters and the closing zero: byte 0x1B becomes \x1B.
      char escape[8];
      snprintf(escape, sizeof escape, "\\x%02X", unsigned((unsigned char)c));
      shown += escape;
    } else {
      // Bytes from 0x80 up come here as well, because the test above compares them as unsigned;
      // UTF-8 text stays whole.
      shown += c;
    }
  }
  return shown;
}

// Hours do not wrap at 24: 90061000 ms is 90061 s and gives [25:01:01].
std::string Stamp(int64_t ms) {
  const int64_t seconds = ms / 1000;
  char stamp[32];
  snprintf(stamp, sizeof stamp, "[%02lld:%02lld:%02lld] ", (long long)(seconds / 3600),
           (long long)(seconds / 60 % 60), (long long)(seconds % 60));
  return stamp;
}

}  // namespace

Transcript::Transcript(bool colour, int64_t startMs) : colour_(colour), startMs_(startMs) {}

void Transcript::Show(Shown kind, const std::string& text) {
  Emit(KindStyle(kind), KindPrefix(kind) + Printable(text));
}

void Transcript::ShowLines(Shown kind, const std::string& text) {
  // Empty text shows nothing and a final line break adds no empty line, but an empty line in
  // between is shown.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // With an empty line, text[end - 1] would lie outside it, so `end > start` is tested first.
    const size_t length = end > start && text[end - 1] == '\r' ? end - start - 1 : end - start;
    Show(kind, text.substr(start, length));
    start = end + 1;
  }
}

void Transcript::Console(uint32_t colour, const std::string& message) {
  Emit(ConsoleStyle(colour), "console: " + Printable(message));
}

void Transcript::SetSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

void Transcript::Emit(const char* style, const std::string& text) {
  const std::string stamp = Stamp(hostkit::NowMs() - startMs_);
  // The reset after the stamp keeps its dimming from carrying over into the text's own style.
  const std::string line = colour_ ? kDim + stamp + kReset + style + text + kReset : stamp + text;
  if (sink_) {
    sink_(line);
    return;
  }
  fputs(line.c_str(), stdout);
  fputc('\n', stdout);
  // Flushed at each line, so output into a pipe or file also appears at once.
  fflush(stdout);
}
