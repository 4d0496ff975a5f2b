// What the plug-in's own chat lines tell of the game: a question asked, a
// hint, the answer found, the time up, a skip. Read in the words the
// plug-in writes them with.
#pragma once

#include <stdint.h>

#include <string>

namespace headless {

enum class GameLine { kOther, kAsked, kHint, kAnswered, kTimeout, kSkipped };

struct GameLineParts {
  GameLine kind = GameLine::kOther;
  std::string text;    // the question, the hint, or the answer
  std::string player;  // who answered, as the channel was told
  int64_t points = 0;  // what the answer was worth
};

// A line the plug-in sent, "/me ..." as it came.
GameLineParts ReadGameLine(const std::string& line);

}  // namespace headless
