// The score and question history, "quizlark-history.jsonl": JSON Lines in
// UTF-8, one event a line, each with "v":1, its "time" in RFC 3339 UTC and
// its "kind". Appends are one write each on a file opened for appending, so
// a kill can tear only the last line; every reader skips a torn or foreign
// line and says so once.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "2_data/wall_time.h"

constexpr int kHistoryVersion = 1;
constexpr size_t kHistoryLineMax = 4096;  // a longer line is not an event
extern const char kHistoryFileName[];     // "quizlark-history.jsonl"

enum class EventKind {
  // What happened to a player's score.
  kGain,    // player won points: player, points, score
  kSet,     // score became `score` from `was` without an answer the history saw
  kReset,   // the operator reset the score: player, was
  kRemove,  // the operator removed the player: player, was
  kMerge,   // the operator merged the records of player into one: player, score
  kRename,  // the operator renamed player to `to`
  // What a question did in play.
  kAsked,     // question, answer, line (0: not known)
  kHint,      // number, hint
  kAnswered,  // player, ms, hints, points
  kTimeout,   // hints
  kSkipped,   // by ("vote" or "moderator"), player (the moderator)
  kUnknown,   // a kind of a later format: kept in the file, skipped by readers
};

struct HistoryEvent {
  data::WallTime time = 0;
  EventKind kind = EventKind::kUnknown;
  std::string kindName;  // as written, for an unknown kind
  std::string player, to, question, answer, hint, by;
  int64_t points = 0, score = 0, was = 0, line = 0, number = 0, ms = 0, hints = 0;
};

bool IsScoreEvent(EventKind kind);

// The event as one line, line feed included.
std::string EventLine(const HistoryEvent& event);

enum class LineVerdict { kEvent, kNotAnEvent, kUnknownKind, kLaterVersion };

// Reads one line without its line feed.
LineVerdict ParseEventLine(const char* begin, const char* end, HistoryEvent* event);

// The history "quizlark-history.jsonl" in the folder of `usersFile`.
std::string HistoryBeside(const std::string& usersFile);

// An open history, appended to.
struct HistoryWriter {
  int fd = -1;
  std::string path;
};

// Opens (creating) `path` for appending; a torn last line left by a kill is
// ended first, so the next event starts a line of its own. False with the
// reason in `error`.
bool OpenHistory(const std::string& path, HistoryWriter* writer, std::string* error);
// One write for the whole line.
bool AppendEvent(HistoryWriter* writer, const HistoryEvent& event, std::string* error);
// To the disk: after the events of a correct answer.
bool SyncHistory(HistoryWriter* writer, std::string* error);
void CloseHistory(HistoryWriter* writer);

// What a reading met besides events, for one warning of each kind.
struct HistoryReading {
  long lines = 0, events = 0;
  long notEvents = 0, firstNotEvent = 0;  // line number of the first
  long unknownKinds = 0;
  std::string firstUnknownKind;
  long laterVersions = 0;
  bool tornLastLine = false;  // no line feed at the end
};

// Streams the events of `path` to `each`, in file order, in memory bounded
// by one line. False, with the reason in `error`, when the file cannot be
// read; a missing file is an error too (callers that allow it check first).
bool ReadHistory(const std::string& path, const std::function<void(const HistoryEvent&)>& each,
                 HistoryReading* reading, std::string* error);

// The warnings of a reading, one line each, "FILE: ..." without a line end.
std::vector<std::string> ReadingWarnings(const std::string& path, const HistoryReading& reading);
