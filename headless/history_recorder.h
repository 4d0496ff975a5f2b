// The score history as a host sees the game go: the question events from
// the plug-in's own chat lines, and after each save of the users file the
// score events `quizlark-admin history record` would append, by the same
// rule. Then the leader board's page and JSON, through the operator tool's
// own code, at most once every so many seconds. A history that cannot be
// written never stops the game: the host says so once. Every time is the
// host's clock, real or virtual, as the plug-in reads it.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <functional>
#include <string>
#include <vector>

#include "2_data/wall_time.h"
#include "history_file.h"
#include "score_state.h"

namespace headless {

struct HistoryTargets {
  std::string history;  // empty: none kept
  std::string boardHtml, boardJson;
  int boardEverySeconds = 60;
};

// A host's choice, by one rule for every host: the history in the plug-in's
// folder unless a file is given or none is wanted.
HistoryTargets ChosenTargets(const std::string& history, bool noHistory,
                             const std::string& boardHtml, const std::string& boardJson,
                             int boardEverySeconds);

// How the recorder tells the operator what it cannot do, and what mended.
struct HistoryNotices {
  std::function<void(const std::string&)> info, warning;
};

// The users file as one save leaves it. The plug-in writes a fresh file and
// swaps it in, so each save gives it a new identity, even two saves within
// one tick of the file system's clock.
struct UsersFileStamp {
  ino_t inode = 0;
  timespec modified = {};
};

class HistoryRecorder {
 public:
  HistoryRecorder(const HistoryTargets& targets, HistoryNotices notices)
      : targets_(targets), notices_(std::move(notices)) {}
  ~HistoryRecorder() { CloseHistory(&writer_); }

  // Once the plug-in has loaded its files: the history brought level with
  // the users file, and the board written.
  void Start(data::WallTime now);
  void OnPluginLine(const std::string& line, data::WallTime now);
  // After each call into the plug-in: a save that has landed is recorded,
  // and a board held back by the pause is written once the pause is over.
  void AfterPluginCalls(data::WallTime now);
  // As the host stops: the board held back, written.
  void Finish(data::WallTime now);

 private:
  bool Append(const std::vector<HistoryEvent>& events, bool sync);
  void RecordScores(data::WallTime now);
  void PublishDueBoard(data::WallTime now, bool evenInPause);

  const HistoryTargets targets_;
  const HistoryNotices notices_;
  HistoryWriter writer_;
  ScoreState state_;
  UsersFileStamp usersSeen_;  // the save the history was last brought level with
  bool begins_ = false;       // the history does not exist yet
  bool unwritten_ = false;    // the operator was told the history is not kept
  bool boardFailed_ = false;
  std::vector<HistoryEvent> question_;  // asked, then its hints, until it ends
  bool boardDue_ = false;
  data::WallTime lastBoard_ = 0;
};

}  // namespace headless
