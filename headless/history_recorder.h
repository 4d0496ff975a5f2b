// The score history as the host sees the game go: the question events from
// the plug-in's own chat lines, and after each save of the users file the
// score events `quizlark-admin history record` would append, by the same
// rule. Then the leader board's page and JSON, through the operator tool's
// own code, at most once every so many seconds. A history that cannot be
// written never stops the game: the host says so once.
#pragma once

#include <time.h>

#include <string>
#include <vector>

#include "2_data/wall_time.h"
#include "history_file.h"
#include "host_console.h"
#include "score_state.h"

namespace bncs {

struct HistoryTargets {
  std::string history;  // empty: none kept
  std::string boardHtml, boardJson;
  int boardEverySeconds = 60;
};

class HistoryRecorder {
 public:
  HistoryRecorder(const HistoryTargets& targets, Console& console)
      : targets_(targets), console_(console) {}
  ~HistoryRecorder() { CloseHistory(&writer_); }

  // As the host starts: the history brought level with the users file.
  void Start(WallTime now);
  void OnPluginLine(const std::string& line, WallTime now);
  void OnUsersSaved(WallTime now);
  // A board held back by the pause is written once the pause is over.
  void Tick(time_t now);

 private:
  bool Append(const std::vector<HistoryEvent>& events, bool sync);
  void RecordScores(WallTime now);
  void PublishBoard(time_t now);

  const HistoryTargets targets_;
  Console& console_;
  HistoryWriter writer_;
  ScoreState state_;
  bool begins_ = false;     // the history does not exist yet
  bool unwritten_ = false;  // the operator was told the history is not kept
  bool boardFailed_ = false;
  std::vector<HistoryEvent> question_;  // asked, then its hints, until it ends
  bool boardDue_ = false;
  time_t lastBoard_ = 0;
};

}  // namespace bncs
