/*
 * Works out how a users file differs from the scores replayed so far, and states the difference as
 * events. The history's events are first folded into a ScoreState one by one; ScoreChanges then
 * compares that state with the players from ReadFileScores and leaves it unchanged, so the events
 * it returns still have to go through ApplyScoreEvent. Both sides find players by bnet::AccountKey
 * and must keep to the same key.
 */
#include "score_state.h"

#include <algorithm>
#include <memory>

#include "2_data/piece_reader.h"
#include "2_data/player_database.h"
#include "bnet/account_names.h"
#include "rfc3339.h"

void ApplyScoreEvent(const HistoryEvent& event, ScoreState* state) {
  // Kinds without a score also make an entry here; it stays absent at 0, which ScoreChanges passes
  // over.
  HeldScore& held = (*state)[bnet::AccountKey(event.player)];
  switch (event.kind) {
    case EventKind::kGain:
      held.lastGain = std::max(held.lastGain, event.time);
      [[fallthrough]];
    case EventKind::kSet:
    case EventKind::kMerge:
      held.name = event.player;
      held.score = event.score;
      held.present = true;
      break;
    case EventKind::kReset:
      held.score = 0;
      break;
    case EventKind::kRemove:
      held.score = 0;
      // The entry and its lastGain stay, so a player who returns with the same last answer is
      // given a set, not a gain.
      held.present = false;
      break;
    case EventKind::kRename: {
      // Copied before erase destroys what held refers to, and stored after it: when both names
      // share a key, erasing last would drop the player.
      HeldScore moved = held;
      state->erase(bnet::AccountKey(event.player));
      moved.name = event.to;
      (*state)[bnet::AccountKey(event.to)] = moved;
      break;
    }
    default:
      break;
  }
}

bool ReadFileScores(const std::string& usersFile, std::vector<FileScore>* scores) {
  scores->clear();
  auto reader = std::make_unique<data::PieceReader>();
  if (!data::OpenPieces(reader.get(), usersFile.c_str())) return false;
  std::unordered_map<std::string, size_t> seen;
  char piece[data::kUsersPieceSize];
  data::PlayerLine line;
  while (data::NextPiece(reader.get(), piece, sizeof piece) >= 0) {
    if (!data::ScanPlayerLine(piece, &line)) continue;
    if (seen.emplace(bnet::AccountKey(line.name), scores->size()).second)
      scores->push_back({line.name, line.score, line.lastAnswerTime, line.level});
  }
  // Asked before ClosePieces, while the file is open; it tells a read error from a plain end.
  const bool failed = ferror(reader->file) != 0;
  data::ClosePieces(reader.get());
  return !failed;
}

std::vector<HistoryEvent> ScoreChanges(const ScoreState& state, const std::vector<FileScore>& file,
                                       data::WallTime now, bool historyBegins) {
  std::vector<HistoryEvent> events;
  std::unordered_map<std::string, bool> inFile;
  for (const FileScore& player : file) {
    const std::string key = bnet::AccountKey(player.name);
    inFile[key] = true;
    const auto found = state.find(key);
    const HeldScore none;
    const HeldScore& held = found == state.end() ? none : found->second;
    const int64_t score = int64_t(player.score);
    if (held.present && score == held.score) continue;
    if (!held.present && score == 0) continue;
    HistoryEvent event;
    event.player = player.name;
    event.score = score;
    // With 10 held and 13 in the file, an answer newer than lastGain makes a gain of 3 points;
    // otherwise it is a set to 13 from 10.
    if (!historyBegins && score > held.score && player.lastAnswerTime > held.lastGain) {
      event.kind = EventKind::kGain;
      // A stamp no calendar holds (a file edited by hand) counts as now.
      event.time = IsRfc3339Time(player.lastAnswerTime) ? player.lastAnswerTime : now;
      event.points = score - held.score;
    } else {
      event.kind = EventKind::kSet;
      event.time = now;
      event.was = held.score;
    }
    events.push_back(event);
  }
  // Answers in the order they were given, so the file stays in time order.
  std::stable_sort(events.begin(), events.end(),
                   [](const HistoryEvent& a, const HistoryEvent& b) { return a.time < b.time; });
  // Players gone from the file, in a fixed order.
  std::vector<const HeldScore*> gone;
  for (const auto& [key, held] : state)
    if (held.present && !inFile.count(key)) gone.push_back(&held);
  // An unordered_map has no fixed order of its own, so without the sort equal inputs could give
  // events in differing orders.
  std::sort(gone.begin(), gone.end(),
            [](const HeldScore* a, const HeldScore* b) { return a->name < b->name; });
  for (const HeldScore* held : gone) {
    HistoryEvent event;
    event.kind = EventKind::kRemove;
    event.time = now;
    event.player = held->name;
    event.was = held->score;
    events.push_back(event);
  }
  return events;
}
