#include "history_recorder.h"

#include <sys/stat.h>

#include <sstream>

#include "2_data/player_database.h"
#include "2_data/question_bank.h"
#include "bnet/account_names.h"
#include "game_lines.h"
#include "leaderboard.h"
#include "rfc3339.h"

namespace headless {

namespace {

bool Exists(const std::string& path) {
  struct stat file;
  return stat(path.c_str(), &file) == 0;
}

FileStamp StampOf(const char* path) {
  struct stat file;
  if (stat(path, &file) != 0) return FileStamp();
  return {file.st_ino, file.st_mtim};
}

bool SameStamp(const FileStamp& a, const FileStamp& b) {
  return a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
         a.modified.tv_nsec == b.modified.tv_nsec;
}

HistoryEvent Event(EventKind kind, data::WallTime time) {
  HistoryEvent event;
  event.kind = kind;
  event.time = time;
  return event;
}

// The plug-in skips within the call that hands it the ".skip", so the
// sender of that line skipped. A moderator's ".skip" skips on its own; when
// it is also the vote's deciding voice the plug-in counts the skip as the
// vote's (the pause between vote skips begins), yet the history names the
// moderator, whose command alone would have skipped. Anyone else skips only
// by completing a vote.
void NameSkipper(const std::string& sender, HistoryEvent* skipped) {
  std::vector<FileScore> players;
  ReadFileScores(data::kUsersFile, &players);  // a level is set in the file alone
  for (const FileScore& player : players)
    if (player.level >= data::kModeratorLevel && bnet::SameAccount(player.name, sender)) {
      skipped->by = "moderator";
      skipped->player = player.name;
      return;
    }
  skipped->by = "vote";
}

// The lines the operator tool wrote on `text`, one at a time.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  const std::string tool = "quizlark-admin: ";
  for (std::string line; std::getline(in, line);)
    if (!line.empty())
      lines.push_back(line.compare(0, tool.size(), tool) ? line : line.substr(tool.size()));
  return lines;
}

}  // namespace

HistoryTargets ChosenTargets(const std::string& history, bool noHistory,
                             const std::string& boardHtml, const std::string& boardJson,
                             int boardEverySeconds) {
  HistoryTargets targets;
  if (!noHistory) targets.history = history.empty() ? kHistoryFileName : history;
  targets.boardHtml = boardHtml;
  targets.boardJson = boardJson;
  targets.boardEverySeconds = boardEverySeconds;
  return targets;
}

void HistoryRecorder::Start(data::WallTime now) {
  usersSeen_ = StampOf(data::kUsersFile);
  boardDue_ = true;
  if (!targets_.history.empty()) {
    FollowQuestionFile();
    begins_ = !Exists(targets_.history);
    HistoryReading reading;
    std::string error;
    const bool read = begins_ || ReadHistory(
                                     targets_.history,
                                     [&](const HistoryEvent& event) {
                                       if (IsScoreEvent(event.kind))
                                         ApplyScoreEvent(event, &state_);
                                     },
                                     &reading, &error);
    for (const std::string& warning : ReadingWarnings(targets_.history, reading))
      notices_.warning("history: " + warning);
    if (read) {
      RecordScores(now);
    } else {
      unwritten_ = true;
      notices_.warning("the history is not kept: " + error + "; the game goes on");
    }
  }
  PublishDueBoard(now, false);
}

void HistoryRecorder::OnChannelLine(const std::string& sender) { sender_ = sender; }

void HistoryRecorder::OnPluginLine(const std::string& line, data::WallTime now) {
  if (targets_.history.empty()) return;
  const GameLineParts parts = ReadGameLine(line);
  if (parts.kind == GameLine::kAsked) {
    question_.assign(1, Event(EventKind::kAsked, now));
    question_[0].question = parts.text;
    return;
  }
  // Lines of a question asked before the host started tell nothing whole.
  if (parts.kind == GameLine::kOther || question_.empty()) return;
  if (parts.kind == GameLine::kHint) {
    question_.push_back(Event(EventKind::kHint, now));
    question_.back().number = int64_t(question_.size()) - 1;
    question_.back().hint = parts.text;
    return;
  }
  const int64_t hints = int64_t(question_.size()) - 1;
  question_[0].answer = parts.text;  // the ask does not show it; its end does
  question_[0].line = LineOf(question_[0].question, question_[0].answer);
  HistoryEvent end = Event(parts.kind == GameLine::kAnswered  ? EventKind::kAnswered
                           : parts.kind == GameLine::kTimeout ? EventKind::kTimeout
                                                              : EventKind::kSkipped,
                           now);
  end.hints = hints;
  if (parts.kind == GameLine::kAnswered) {
    end.player = parts.player;
    end.points = parts.points;
    end.ms = int64_t((now - question_[0].time) / (data::kUnitsPerSecond / 1000));
  }
  if (parts.kind == GameLine::kSkipped) NameSkipper(sender_, &end);
  question_.push_back(end);
  Append(question_, parts.kind == GameLine::kAnswered);
  question_.clear();
}

void HistoryRecorder::AfterPluginCalls(data::WallTime now) {
  const FileStamp users = StampOf(data::kUsersFile);
  if (!SameStamp(users, usersSeen_)) {
    usersSeen_ = users;
    if (!targets_.history.empty()) RecordScores(now);
    boardDue_ = true;
  }
  PublishDueBoard(now, false);
}

void HistoryRecorder::Finish(data::WallTime now) { PublishDueBoard(now, true); }

void HistoryRecorder::RecordScores(data::WallTime now) {
  std::vector<FileScore> scores;
  if (!ReadFileScores(data::kUsersFile, &scores)) return;  // none yet: nothing scored
  std::vector<HistoryEvent> events = ScoreChanges(state_, scores, now, begins_);
  // Unwritten changes stay out of the state: the next save writes them.
  if (!events.empty() && Append(events, true))
    for (const HistoryEvent& event : events) ApplyScoreEvent(event, &state_);
}

// The question file's lines as the file is now, read again once it has
// changed: the plug-in asks what it read at start-up, so a question edited
// since is found no more and keeps line 0, and one moved has its new line.
void HistoryRecorder::FollowQuestionFile() {
  const FileStamp questions = StampOf(data::kQuestionFile);
  if (SameStamp(questions, questionsSeen_)) return;
  questionsSeen_ = questions;
  std::ostringstream unread;  // a file that cannot be read gives no line
  ReadQuestionLineNumbers(data::kQuestionFile, &questionLines_, unread);
}

int64_t HistoryRecorder::LineOf(const std::string& question, const std::string& answer) {
  FollowQuestionFile();
  const auto found = questionLines_.find(QuestionKey(question, answer));
  return found == questionLines_.end() ? 0 : found->second;
}

bool HistoryRecorder::Append(const std::vector<HistoryEvent>& events, bool sync) {
  std::string error;
  bool done = writer_.fd >= 0 || OpenHistory(targets_.history, &writer_, &error);
  for (size_t at = 0; done && at < events.size(); ++at)
    done = AppendEvent(&writer_, events[at], &error);
  if (done && sync) done = SyncHistory(&writer_, &error);
  if (done) {
    begins_ = false;
    if (unwritten_) notices_.info("the history " + targets_.history + " is kept again");
    unwritten_ = false;
    return true;
  }
  CloseHistory(&writer_);
  if (!unwritten_) notices_.warning("the history is not kept: " + error + "; the game goes on");
  unwritten_ = true;
  return false;
}

void HistoryRecorder::PublishDueBoard(data::WallTime now, bool evenInPause) {
  if (!boardDue_ || (targets_.boardHtml.empty() && targets_.boardJson.empty())) return;
  // A clock set back counts as the pause over.
  const data::WallTime pause = data::WallTime(targets_.boardEverySeconds) * data::kUnitsPerSecond;
  if (!evenInPause && lastBoard_ != 0 && now >= lastBoard_ && now - lastBoard_ < pause) return;
  boardDue_ = false;
  lastBoard_ = now;
  Options options;
  options.html = targets_.boardHtml;
  options.json = targets_.boardJson;
  options.at = Rfc3339Text(now);
  // Until its first event, a history adds no period to the board.
  if (!targets_.history.empty() && !unwritten_ && Exists(targets_.history))
    options.history = targets_.history;
  std::ostringstream out, err;
  const bool published = PublishLeaderboard(data::kUsersFile, options, out, err) == 0;
  if (published && boardFailed_) notices_.info("the leader board is written again");
  if (!published && !boardFailed_)
    for (const std::string& line : Lines(err.str()))
      notices_.warning("the leader board is not written: " + line);
  boardFailed_ = !published;
}

}  // namespace headless
