// The scores the history holds: its score events replayed in file order,
// and the events that bring it level with a users file. A player is one
// name ignoring ASCII letter case, as the plug-in matches names.
#pragma once

#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "2_data/wall_time.h"
#include "history_file.h"

struct HeldScore {
  std::string name;  // the latest spelling
  int64_t score = 0;
  data::WallTime lastGain = 0;  // the time of the last gain: an answer the history saw
  bool present = false;
};

using ScoreState = std::unordered_map<std::string, HeldScore>;

void ApplyScoreEvent(const HistoryEvent& event, ScoreState* state);

// One player of a users file, as the plug-in looks it up: the first line of
// the name in the file.
struct FileScore {
  std::string name;
  uint32_t score;
  data::WallTime lastAnswerTime;
  uint32_t level = 0;  // a moderator from data::kModeratorLevel
};

// The users file's players, one per name; false when it cannot be read.
bool ReadFileScores(const std::string& usersFile, std::vector<FileScore>* scores);

// One event per player whose score differs: a gain, timed by the player's
// last answer, when that answer is newer than the last gain the history
// holds and the score went up; a set otherwise (timed `now`): a restored
// backup never reads as points won. A player gone from the file is removed.
// Applying the result to `state` makes it equal the file. Where the history
// begins, every score is a set: points won before it are no period's.
std::vector<HistoryEvent> ScoreChanges(const ScoreState& state, const std::vector<FileScore>& file,
                                       data::WallTime now, bool historyBegins);
