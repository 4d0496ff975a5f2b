/*
 * Runs a script in two steps: ReadScript loads the lines, and RunScript parses them one at a time,
 * moves the time line to a line's time and hands its text to the commands. A line that fails to
 * parse or goes back in time is reported with its number and skipped, text included, and the
 * script goes on. A quit request ends the loop early.
 */
#include "script_session.h"

#include <errno.h>
#include <string.h>

#include <fstream>

#include "host_kit.h"

namespace {

constexpr int64_t kMaxScriptMs = 30LL * 24 * 3600 * 1000;  // 30 days
constexpr size_t kMaxScriptLine = 1024;

struct ScriptLine {
  bool timed = false;
  int64_t ms = 0;    // since the start
  std::string text;  // what to type; may be empty
};

// "@12.5": whole seconds and up to three decimals.
bool ReadTime(const std::string& word, int64_t* ms) {
  // Starts past the '@'. "@12.5" gives 12, then 12000, then adds 5 * 100 for 12500.
  size_t at = 1;
  int64_t value = 0;
  int digits = 0;
  for (; at < word.size() && word[at] >= '0' && word[at] <= '9'; ++at, ++digits) {
    value = value * 10 + (word[at] - '0');
    // Checked at each digit, so a long row of digits is refused long before `value` could
    // overflow.
    if (value * 1000 > kMaxScriptMs) return false;
  }
  value *= 1000;
  if (at < word.size() && word[at] == '.') {
    int64_t scale = 100;
    // `scale` reaches 0 after three decimals; a fourth stays unread and fails the length check
    // below.
    for (++at; at < word.size() && word[at] >= '0' && word[at] <= '9' && scale; ++at, scale /= 10)
      value += (word[at] - '0') * scale;
  }
  if (digits == 0 || at != word.size()) return false;
  *ms = value;
  return true;
}

std::string Seconds(int64_t ms) {
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000) {
    // Adding 1000 keeps the leading zeros: 12050 ms leaves 50, so "1050", "050" and, without the
    // end zero, "12.05".
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    text += "." + fraction;
  }
  return text;
}

bool ParseLine(std::string line, ScriptLine* parsed, std::string* error) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMaxScriptLine) {
    *error = "longer than " + std::to_string(kMaxScriptLine) + " characters";
    return false;
  }
  const size_t start = line.find_first_not_of(" \t");
  // Success with `parsed` untouched: no time and no text, which RunScript passes over.
  if (start == std::string::npos || line[start] == '#') return true;
  if (line[start] != '@') {
    parsed->text = line.substr(start);
    return true;
  }
  const size_t end = line.find_first_of(" \t", start);
  const std::string word = line.substr(start, end - start);
  if (!ReadTime(word, &parsed->ms)) {
    *error = "bad time \"" + word.substr(0, 20) + "\" (write @SECONDS, such as @12.5)";
    return false;
  }
  parsed->timed = true;
  // A time at the very end of the line leaves `text` empty, so the line only moves the clock.
  const size_t text = end == std::string::npos ? end : line.find_first_not_of(" \t", end);
  if (text != std::string::npos) parsed->text = line.substr(text);
  return true;
}

}  // namespace

bool ReadScript(const std::string& path, std::vector<std::string>* lines, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the script " + path + ": " + strerror(errno);
    return false;
  }
  for (std::string line; std::getline(in, line);) lines->push_back(line);
  return true;
}

void RunScript(const std::vector<std::string>& lines, int64_t startMs, TimeLine& timeLine,
               Commands& commands, Transcript& transcript) {
  int64_t lastMs = 0;
  for (size_t number = 1; number <= lines.size() && !commands.QuitRequested(); ++number) {
    const std::string where = "script line " + std::to_string(number) + ": ";
    ScriptLine line;
    std::string error;
    if (!ParseLine(lines[number - 1], &line, &error)) {
      transcript.Show(Shown::kError, where + error);
      continue;
    }
    if (line.timed) {
      // An equal time is allowed; `lastMs` keeps the last accepted time, so a refused line does
      // not shift the limit.
      if (line.ms < lastMs) {
        transcript.Show(Shown::kError, where + "time goes back (@" + Seconds(line.ms) + " after @" +
                                           Seconds(lastMs) + ")");
        continue;
      }
      lastMs = line.ms;
      // Everything due up to and including this time happens before the line's text is handled.
      timeLine.RunUntil(startMs + line.ms);
    }
    if (line.text.empty()) continue;
    error = commands.Handle(line.text);
    if (!error.empty()) transcript.Show(Shown::kError, where + error);
  }
  timeLine.RunUntil(hostkit::NowMs());  // what the last line set off at its time
}
