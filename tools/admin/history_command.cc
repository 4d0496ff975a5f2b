/*
 * Brings a score history level with a users file and appends what changed. Replaying the stored
 * score events gives a ScoreState; ScoreChanges sets that against the file's scores, and the
 * resulting events are appended and synced together. The record command does this with the file as
 * it stands and reports a count. After a players command the same comparison uses the scores from
 * before the command, and the command's own events follow, so the history keeps the order in which
 * things happened.
 */
#include "history_command.h"

#include <time.h>

#include <filesystem>

#include "bnet/account_names.h"
#include "exit_status.h"
#include "rfc3339.h"
#include "visible_text.h"

namespace {

using terminal::VisibleText;

data::WallTime Now() { return FromUnixSeconds(int64_t(time(nullptr))); }

bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// `done` gates each step: the first failure stops the remaining appends and the sync, and `error`
// keeps that failure's text. The writer is closed on every path, also after a failed open. Events
// appended before a failure are not taken back here.
bool Append(const std::string& path, const std::vector<HistoryEvent>& events, std::ostream& err) {
  HistoryWriter writer;
  std::string error;
  bool done = OpenHistory(path, &writer, &error);
  for (size_t at = 0; done && at < events.size(); ++at)
    done = AppendEvent(&writer, events[at], &error);
  done = done && SyncHistory(&writer, &error);
  CloseHistory(&writer);
  if (!done) err << "quizlark-admin: " << VisibleText(error) << "\n";
  return done;
}

// Compares account keys, not spellings, so a name typed on the command line finds its record
// whenever both give the same key. The result points into `scores` and lasts only as long as that
// vector is unchanged.
const FileScore* Find(const std::vector<FileScore>& scores, const std::string& name) {
  for (const FileScore& score : scores)
    if (bnet::AccountKey(score.name) == bnet::AccountKey(name)) return &score;
  return nullptr;
}

// What the players command itself did, as score events.
std::vector<HistoryEvent> CommandEvents(const std::vector<FileScore>& before,
                                        const std::vector<FileScore>& after,
                                        const std::vector<std::string>& command,
                                        data::WallTime now) {
  std::vector<HistoryEvent> events;
  // The reference lets the caller fill in the one field its kind needs. Use it before the next
  // call, since growing the vector may move the events.
  auto add = [&](EventKind kind, const std::string& player) -> HistoryEvent& {
    events.emplace_back();
    events.back().kind = kind;
    events.back().time = now;
    events.back().player = player;
    return events.back();
  };
  // `command` must hold at least the verb, and for a rename of a known player the new name as its
  // third word.
  const std::string& name = command.size() > 1 ? command[1] : "";
  const FileScore* was = Find(before, name);
  if (command[0] == "rename" && was) {
    add(EventKind::kRename, was->name).to = command[2];
  } else if (command[0] == "remove" && was) {
    add(EventKind::kRemove, was->name).was = was->score;
  } else if (command[0] == "merge") {
    // A merge is looked up in `after` because the event carries the combined score. Rename and
    // remove use `before`, since the old name or score is gone from the file by now.
    if (const FileScore* merged = Find(after, name))
      add(EventKind::kMerge, merged->name).score = merged->score;
  } else if (command[0] == "reset-scores") {
    // Scores 5, 0 and 12 give two events, with `was` 5 and 12; a player already at zero has
    // nothing to reset.
    for (const FileScore& player : before)
      if (player.score != 0) add(EventKind::kReset, player.name).was = player.score;
  }
  return events;
}

}  // namespace

std::string HistoryPathFor(const std::string& usersFile, const std::string& given) {
  return given.empty() ? HistoryBeside(usersFile) : given;
}

bool ReadHistoryTelling(const std::string& path,
                        const std::function<void(const HistoryEvent&)>& each, std::ostream& err) {
  HistoryReading reading;
  std::string error;
  if (!ReadHistory(path, each, &reading, &error)) {
    err << "quizlark-admin: " << VisibleText(error) << "\n";
    return false;
  }
  for (const std::string& warning : ReadingWarnings(path, reading))
    err << "quizlark-admin: warning: " << VisibleText(warning) << "\n";
  return true;
}

bool ReadScoreState(const std::string& path, ScoreState* state, std::ostream& err) {
  return ReadHistoryTelling(
      path,
      [&](const HistoryEvent& event) {
        if (IsScoreEvent(event.kind)) ApplyScoreEvent(event, state);
      },
      err);
}

int RecordHistory(const std::string& users, const std::string& history, std::ostream& out,
                  std::ostream& err) {
  const std::string path = HistoryPathFor(users, history);
  std::vector<FileScore> scores;
  if (!ReadFileScores(users, &scores)) {
    err << "quizlark-admin: cannot read " << VisibleText(users) << "\n";
    return kExitFile;
  }
  ScoreState state;
  // Settled before Append opens the file, because both the comparison and the closing message
  // depend on whether a history was there.
  const bool begins = !Exists(path);
  if (!begins && !ReadScoreState(path, &state, err)) return kExitFile;
  const std::vector<HistoryEvent> events = ScoreChanges(state, scores, Now(), begins);
  // A first record goes on to Append even with no events, so that a history is begun for a users
  // file without players.
  if (events.empty() && !begins) {
    out << "Nothing changed since the last record in " << VisibleText(path) << "\n";
    return kExitOk;
  }
  if (!Append(path, events, err)) return kExitFile;
  const std::string count =
      std::to_string(events.size()) + (events.size() == 1 ? " score event" : " score events");
  if (begins)
    out << "Began the history " << VisibleText(path) << " with " << count << "\n";
  else
    out << "Recorded " << count << " in " << VisibleText(path) << "\n";
  return kExitOk;
}

void NotePlayersChange(const std::string& usersFile, const std::vector<FileScore>& before,
                       const std::vector<std::string>& command, std::ostream& err) {
  const std::string path = HistoryBeside(usersFile);
  if (!Exists(path)) return;
  ScoreState state;
  std::vector<FileScore> after;
  if (!ReadScoreState(path, &state, err)) return;
  ReadFileScores(usersFile, &after);
  const data::WallTime now = Now();
  // Say the history knows 10 points, the file held 15 and the command reset them: the change to 15
  // goes in first, then the reset with `was` 15. Both carry the same time, so their order in the
  // file is what tells them apart.
  std::vector<HistoryEvent> events = ScoreChanges(state, before, now, false);
  for (const HistoryEvent& event : CommandEvents(before, after, command, now))
    events.push_back(event);
  if (!events.empty() && !Append(path, events, err))
    err << "quizlark-admin: the history " << VisibleText(path)
        << " misses this change; 'history record' adds what it can\n";
}
