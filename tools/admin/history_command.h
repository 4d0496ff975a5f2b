// history record USERS [--history FILE]: brings the score history level
// with a users file, one score event per changed player; and the events the
// players commands leave in the history when it exists.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "history_file.h"
#include "score_state.h"

// history record USERS [--history FILE]: `history` empty means the file
// beside the users file.
int RecordHistory(const std::string& users, const std::string& history, std::ostream& out,
                  std::ostream& err);

// The history of `usersFile`: `given`, or the one beside it.
std::string HistoryPathFor(const std::string& usersFile, const std::string& given);

// Hands each event of the history at `path` to `each`, and says on `err` its
// reading's warnings; false, said, when it exists and cannot be read.
bool ReadHistoryTelling(const std::string& path,
                        const std::function<void(const HistoryEvent&)>& each, std::ostream& err);

// The scores `path` holds, its warnings said on `err`; false, said, when it
// exists and cannot be read.
bool ReadScoreState(const std::string& path, ScoreState* state, std::ostream& err);

// After a players command changed `usersFile`: when its history exists,
// first the changes it had not seen (`before`, the file as the command read
// it), then the command's own events. A failure is said on `err` and leaves
// the users file as the command wrote it.
void NotePlayersChange(const std::string& usersFile, const std::vector<FileScore>& before,
                       const std::vector<std::string>& command, std::ostream& err);
