/*
 * Turns a correct answer into points, streaks, ranks and a line in the channel.
 * HandleCorrectAnswer drives it: ScoreAnswer changes the records in memory and returns what
 * happened, Announce tells it, and then the records are saved, the ranks recomputed, the profile
 * updated and the next question set up. The order matters, because the announcement still reads
 * the open answer and the hint count, both of which NextQuestion resets.
 */
#include "4_game/scoring.h"

#include <string.h>

#include <vector>

#include "2_data/player_database.h"
#include "2_data/random_generator.h"
#include "2_data/text.h"
#include "3_host/clocks.h"
#include "3_host/folder_claim.h"
#include "3_host/output.h"
#include "4_game/channel_lines.h"
#include "4_game/game_timer.h"
#include "4_game/leaders.h"
#include "4_game/quiz_engine.h"

namespace game {

namespace {

constexpr uint32_t kPointsBeforeAnyHint = 4;  // one less for each hint shown
constexpr uint32_t kPointsAfterEveryHint = 1;
constexpr uint32_t kBonusAfterStreak = 3;  // a streak above this earns a bonus point
constexpr uint32_t kStreakShown = 4;       // a streak above this is shown and mourned

const char* const kEarlyPraise[] = {
    "EXCELLENT", "GREAT",      "TERRIFIC", "SUPER",      "SUPERB", "OUTSTANDING", "MARVELOUS",
    "FANTASTIC", "TREMENDOUS", "AWESOME",  "REMARKABLE", "BINGO",  "PHENOMENAL",  "PERFECT",
};

const char* const kLaterPraise[] = {
    "Excellent",
    "Great",
    "Terrific",
    "Super",
    "Fantastic",
    "Awesome",
    "Nice",
    "Wonderful",
    "Beautiful",
    "Kudos",
    "Congrats",
    "Bravo",
    "Hooray",
    "Bingo",
    "Perfect",
    "Nicely done",
    "High five",
    "That's correct",
    "That's exactly it",
    "Way to go",
    "Right on",
    "Exactly right",
    "Good job",
    "Good work",
    "Good going",
    "Good thinking",
    "That's right",
    "That's it",
    "That's great",
    "Got it",
    "Nice going",
    "Not bad",
    "Nailed it",
};

const char* const kRealmTags[] = {
    "#useast", "#uswest", "#europe", "#asia", "#azeroth", "#lordaeron", "#northrend", "#kalimdor",
};

// Takes the length from the array type, so a plain pointer does not compile and the praise lists
// can grow freely.
template <typename T, size_t N>
constexpr uint32_t CountOf(T (&)[N]) {
  return N;
}

const char* Praise(const ScoreResult& result) {
  if (result.newPlayer) return "Welcome aboard";
  if (HintsShown() == 0) return kEarlyPraise[uint32_t(data::Rand15()) % CountOf(kEarlyPraise)];
  return kLaterPraise[uint32_t(data::Rand15()) % CountOf(kLaterPraise)];
}

// Keeps the streak by value, since the record's own is set to 0 before the announcement.
struct BrokenStreak {
  const data::UserRecord* player;
  uint32_t streak;
};

void AnnounceBrokenStreak(const BrokenStreak& broken, const char* breaker) {
  char playerName[kAccountBufferSize], breakerName[kAccountBufferSize];
  DisplayName(broken.player->name, playerName);
  DisplayName(breaker, breakerName);
  host::Say("/me %s's streak of %d was broken by %s!", playerName, int(broken.streak), breakerName);
}

// Compares addresses, not names: one name can own several records, and all of them are spared the
// reset.
bool IsAmong(const std::vector<data::UserRecord*>& records, const data::UserRecord* record) {
  for (const data::UserRecord* among : records)
    if (among == record) return true;
  return false;
}

void Announce(const char* account, const ScoreResult& result) {
  char name[kAccountBufferSize];
  DisplayName(account, name);
  const uint32_t shownPoints = result.points + (result.bonus ? 1 : 0);
  char line[host::kChatBufferSize] = "";
  data::AppendFormat(
      line, sizeof line, "/me %s, %s" QL_ANSWERED_TEXT "%s" QL_POINTS_TEXT "%d Score: %d",
      Praise(result), name, state.currentAnswer, int(shownPoints), int(result.newScore));
  if (result.streak > kStreakShown)
    data::AppendFormat(line, sizeof line, " Streak: %d", int(result.streak));
  // Rank 0 marks a result that was not scored, so no rank is shown.
  if (result.rank != 0) data::AppendFormat(line, sizeof line, " Rank: #%d", int(result.rank));
  data::AppendFormat(line, sizeof line, ")");
  host::SayLine(line);
}

}  // namespace

// The tag is looked for in a lower-case copy, but the cut is made in the name as given, so its
// case survives: "Ann#USEast" is cut at 3 and shows "Ann". The display buffer has to hold
// kAccountBufferSize characters, since no size is passed.
void DisplayName(const char* name, char* display) {
  char lower[kAccountBufferSize];
  data::CopyText(lower, sizeof lower, name);
  for (char* c = lower; *c; ++c) *c = char(data::FoldLower(*c));
  size_t keep = strlen(lower);
  for (const char* tag : kRealmTags) {
    if (const char* found = strstr(lower, tag)) {
      keep = size_t(found - lower);
      break;
    }
  }
  data::CopyText(display, keep + 1, name);
}

uint32_t PointsForHints(uint32_t hintsShown) {
  const uint32_t hintsThatCount = kPointsBeforeAnyHint - kPointsAfterEveryHint;
  // The comparison comes first so that the unsigned subtraction cannot wrap when more hints are
  // shown than count.
  return hintsShown < hintsThatCount ? kPointsBeforeAnyHint - hintsShown : kPointsAfterEveryHint;
}

ScoreResult ScoreAnswer(const char* account, uint32_t basePoints, data::WallTime now) {
  ScoreResult result;
  if (!account[0]) return result;
  // The answerer first: every record of the name, the last one's score counting.
  const std::vector<data::UserRecord*> answerer = data::FindPlayer(account);
  uint32_t score = 0;
  for (data::UserRecord* record : answerer) {
    data::SetName(record, account);
    score = record->score;
    // Tested before the increment, so the bonus starts with the fifth answer in a row. With score
    // 10, streak 4, one hint and another player active, the score goes to 11, then by 3 points to
    // 14, and the line shows 4 points and a streak of 5.
    if (record->streak > kBonusAfterStreak) {
      result.bonus = true;
      ++score;
    }
    result.streak = ++record->streak;
    record->lastAnswerTime = now;
  }
  // Then everyone: votes cleared, the scores as they were, the others'
  // streaks ended and the active ones counted.
  uint32_t active = 1;
  std::vector<uint32_t> oldScores;
  oldScores.reserve(size_t(data::Count(data::playerDatabase.list)));
  std::vector<BrokenStreak> broken;
  data::ForEach(data::playerDatabase.list, [&](data::UserRecord* player) {
    player->skipVote = 0;
    oldScores.push_back(player->score);
    if (IsAmong(answerer, player)) return;
    if (data::IsActive(*player, now)) ++active;
    if (player->streak > kStreakShown) broken.push_back({player, player->streak});
    player->streak = 0;
  });
  for (const BrokenStreak& streak : broken) AnnounceBrokenStreak(streak, account);
  // The answerer is counted from the start, so playing alone makes active 1 and costs a point: 4
  // becomes 3, and 1 becomes none.
  const uint32_t penalty = active < 2 ? 1 : 0;
  if (penalty < basePoints) {
    result.points = basePoints - penalty;
    score += result.points;
  }
  // Every record of the name ends with the same score, the one built from the last record.
  for (data::UserRecord* record : answerer) record->score = score;
  if (answerer.empty()) {
    if (data::UserRecord* created = data::AddPlayer(account, data::kPlayerLevel, score, now))
      created->streak = 1;
    result.streak = 1;
    result.newPlayer = true;
  }
  // Ranked against the scores copied before this answer was written.
  result.rank = data::RankOf(score, oldScores);
  result.newScore = score;
  return result;
}

void HandleCorrectAnswer(const char* account) {
  // A name the users file cannot hold is scored as no name at all, so no
  // blank or line break from a chat name reaches a line or the file.
  const char* scored = data::IsStorableName(account) ? account : "";
  const ScoreResult result = ScoreAnswer(scored, PointsForHints(HintsShown()), host::NowWallTime());
  Announce(scored, result);
  host::ClaimFolderBeforeSave();
  // A failed save is only reported; the scores stay in memory and the game goes on.
  if (!data::SavePlayers())
    host::PrintConsole(host::kColourNotice, "Could not save triviausers.txt");
  // Has to precede UpdateProfile, which lists players by their stored rank.
  data::RecomputeRanks();
  UpdateProfile();
  NextQuestion();
}

}  // namespace game
