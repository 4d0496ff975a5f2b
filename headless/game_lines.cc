/*
 * Turns a chat line of the plug-in back into the game event it announces. ReadGameLine takes off
 * the emote command, tries the fixed openings in turn, and leaves what is left to ReadAnswered,
 * whose line opens with variable praise.
 */
#include "game_lines.h"

#include <stdlib.h>

#include "4_game/channel_lines.h"

namespace headless {

namespace {

bool Strip(std::string* text, const char* prefix) {
  // Text that does not match is left untouched, so the caller can try the next prefix on it.
  const std::string start = prefix;
  if (text->compare(0, start.size(), start) != 0) return false;
  text->erase(0, start.size());
  return true;
}

// "PRAISE, NAME! The answer was: ANSWER (Points: N Score: N ...)". The
// answer may hold anything, so the points are looked for from the end.
bool ReadAnswered(const std::string& text, GameLineParts* parts) {
  const size_t told = text.find(QL_ANSWERED_TEXT);
  // The last ", " before the announcement ends the praise, so praise may hold commas itself. A
  // missing announcement is caught below.
  const size_t comma = text.rfind(", ", told);
  const size_t points = text.rfind(QL_POINTS_TEXT);
  if (told == std::string::npos || comma == std::string::npos || points == std::string::npos ||
      points < told)
    return false;
  const size_t answerAt = told + sizeof QL_ANSWERED_TEXT - 1;
  const char* number = text.c_str() + points + sizeof QL_POINTS_TEXT - 1;
  char* end = nullptr;
  parts->points = strtoll(number, &end, 10);
  // No digits after the points label: `kind` stays kOther.
  if (end == number) return false;
  parts->kind = GameLine::kAnswered;
  parts->player = text.substr(comma + 2, told - comma - 2);
  parts->text = text.substr(answerAt, points - answerAt);
  return true;
}

}  // namespace

GameLineParts ReadGameLine(const std::string& line) {
  GameLineParts parts;
  std::string text = line;
  if (!Strip(&text, "/me ")) return parts;
  const struct {
    const char* prefix;
    GameLine kind;
  } kPrefixed[] = {{QL_ASK_TEXT, GameLine::kAsked},
                   {QL_HINT_TEXT, GameLine::kHint},
                   {QL_TIMES_UP_TEXT, GameLine::kTimeout},
                   {QL_SKIPPED_TEXT, GameLine::kSkipped}};
  for (const auto& prefixed : kPrefixed) {
    if (!Strip(&text, prefixed.prefix)) continue;
    parts.kind = prefixed.kind;
    parts.text = text;
    return parts;
  }
  ReadAnswered(text, &parts);
  return parts;
}

}  // namespace headless
