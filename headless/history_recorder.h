// The score history as a host sees the game go: the question events from
// the plug-in's own chat lines (who skipped, from the channel line it was
// answering; each question's line, from the question file), and after
// each save of the users file the score events `quizlark-admin history
// record` would append, by the same rule. Then the leader board's page and
// JSON, through the operator tool's own code, at most once every so many
// seconds. A history that cannot be written never stops the game: the host
// says so once. Every time is the host's clock, real or virtual, as the
// plug-in reads it.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <functional>
#include <string>
#include <vector>

#include "2_data/wall_time.h"
#include "history_file.h"
#include "question_lines.h"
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

// A file as one write leaves it. A save that swaps in a fresh file (the
// plug-in's, the operator tool's) gives it a new identity, even two saves
// within one tick of the file system's clock; an editor writing in place
// gives it a new time.
struct FileStamp {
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
  // Before the host hands the plug-in a line of the channel (talk or emote).
  void OnChannelLine(const std::string& sender);
  void OnPluginLine(const std::string& line, data::WallTime now);
  // After each call into the plug-in: a save that has landed is recorded,
  // and a board held back by the pause is written once the pause is over.
  void AfterPluginCalls(data::WallTime now);
  // As the host stops: the board held back, written.
  void Finish(data::WallTime now);

 private:
  bool Append(const std::vector<HistoryEvent>& events, bool sync);
  void FollowQuestionFile();
  int64_t LineOf(const std::string& question, const std::string& answer);  // 0: not in the file
  void RecordScores(data::WallTime now);
  void PublishDueBoard(data::WallTime now, bool evenInPause);

  const HistoryTargets targets_;
  const HistoryNotices notices_;
  HistoryWriter writer_;
  ScoreState state_;
  FileStamp usersSeen_;     // the save the history was last brought level with
  bool begins_ = false;     // the history does not exist yet
  bool unwritten_ = false;  // the operator was told the history is not kept
  bool boardFailed_ = false;
  std::vector<HistoryEvent> question_;  // asked, then its hints, until it ends
  std::string sender_;                  // of the channel line the plug-in was handed last
  FileStamp questionsSeen_;             // the question file as last read
  QuestionLineNumbers questionLines_;
  bool boardDue_ = false;
  data::WallTime lastBoard_ = 0;
};

}  // namespace headless
