#include "4_game/player_commands.h"

#include <string.h>

#include <vector>

#include "2_data/config.h"
#include "2_data/player_database.h"
#include "2_data/text.h"
#include "3_host/clocks.h"
#include "3_host/output.h"
#include "4_game/channel_lines.h"
#include "4_game/game_state.h"
#include "4_game/game_timer.h"
#include "4_game/quiz_engine.h"

namespace {

constexpr WallTime kChannelReplySpacing = 20 * kUnitsPerSecond;
constexpr WallTime kPlayerQuerySpacing = 60 * kUnitsPerSecond;
constexpr WallTime kVoteSkipSpacing = 600 * kUnitsPerSecond;

bool QuestionOpen() { return game.timerRunning && game.currentAnswer[0]; }

// The level of the player's last record; 0 when there is none.
uint32_t LevelOf(const std::vector<UserRecord*>& player) {
  return player.empty() ? 0 : player.back()->level;
}

// A player may be answered once per kPlayerQuerySpacing; a moderator whenever the channel may.
bool QueryAllowed(const std::vector<UserRecord*>& requester, WallTime now) {
  for (const UserRecord* record : requester)
    if (now - record->lastQueryTime > kPlayerQuerySpacing || record->level >= kModeratorLevel)
      return true;
  return false;
}

void StampQuery(const std::vector<UserRecord*>& requester, WallTime now) {
  for (UserRecord* record : requester) record->lastQueryTime = now;
}

// Answers a query; true when a whisper went out.
bool AnswerQuery(const char* account, const char* command) {
  static const char kScorePrefix[] = "score ", kRankPrefix[] = "rank ";
  if (EqualsIgnoreCase(command, "score") || EqualsIgnoreCase(command, "rank")) {
    const QueryReply reply = QueryScore(account, account);
    if (!reply.score) return false;
    Whisper(account, "Your score is %d (rank #%d)", int(reply.score), int(reply.rank));
    return true;
  }
  if (StartsWithIgnoreCase(command, kScorePrefix)) {
    char target[kTargetNameMax + 1];
    CopyText(target, sizeof target, command + sizeof kScorePrefix - 1);
    const QueryReply reply = QueryScore(account, target);
    if (!reply.score) return false;
    Whisper(account, "%s has score of %d (rank #%d)", target, int(reply.score), int(reply.rank));
    return true;
  }
  if (StartsWithIgnoreCase(command, kRankPrefix)) {
    char number[kRankNumberMax + 1];
    CopyText(number, sizeof number, command + sizeof kRankPrefix - 1);
    NamesAtRank names;
    const QueryReply reply = QueryRank(account, number, &names);
    if (!reply.score) return false;
    Whisper(account, "%s score of %d (rank #%d)", names.text, int(reply.score), int(reply.rank));
    return true;
  }
  return false;
}

void AnnounceSkip() { Say("/me " QL_SKIPPED_TEXT "%s", game.currentAnswer); }

void ModeratorCommand(const char* account, const char* command, bool skippedByVote) {
  if (EqualsIgnoreCase(command, "skip")) {
    if (skippedByVote) return;  // the vote has already done what was asked
    if (!QuestionOpen()) return Whisper(account, "No question has been asked!");
    AnnounceSkip();
    StartGame(kStartMs);
  } else if (EqualsIgnoreCase(command, "answer")) {
    if (QuestionOpen()) Whisper(account, "The answer is: %s", game.currentAnswer);
  }
}

}  // namespace

void HandlePlayerCommand(const char* account, const char* text) {
  if (!text[0] || text[0] != config.triggerChar) return;
  char command[kCommandSize];
  CopyText(command, sizeof command, text + 1);
  const uint32_t level = LevelOf(FindPlayer(account));
  if (level == 0) return;
  const WallTime now = NowWallTime();
  if (now - game.lastQueryReply > kChannelReplySpacing && AnswerQuery(account, command))
    game.lastQueryReply = now;
  const bool skippedByVote =
      EqualsIgnoreCase(command, "skip") && QuestionOpen() && VoteSkip(account);
  if (level >= kModeratorLevel) ModeratorCommand(account, command, skippedByVote);
}

QueryReply QueryScore(const char* requester, const char* target) {
  QueryReply reply;
  if (!requester[0] || !target[0]) return reply;
  const WallTime now = NowWallTime();
  const std::vector<UserRecord*> found = FindPlayer(target);
  const uint32_t score = found.empty() ? 0 : found.back()->score;
  if (score == 0) return reply;
  const std::vector<UserRecord*> asking = FindPlayer(requester);
  if (!QueryAllowed(asking, now)) return reply;
  StampQuery(asking, now);
  std::vector<uint32_t> scores;
  scores.reserve(size_t(Count(playerDatabase.list)));
  ForEach(playerDatabase.list, [&](UserRecord* player) { scores.push_back(player->score); });
  reply.score = score;
  reply.rank = RankOf(score, scores);
  return reply;
}

QueryReply QueryRank(const char* requester, const char* numberText, NamesAtRank* names) {
  QueryReply reply;
  uint64_t number = 0;
  if (!ReadDecimal(numberText, &number) || int32_t(number) == 0) return reply;
  const int32_t rank = int32_t(number);  // the low 32 bits, as "%d" reads it
  const WallTime now = NowWallTime();
  GatherNamesAtRank(rank, names);
  const std::vector<UserRecord*> asking = FindPlayer(requester);
  if (names->score == 0 || !QueryAllowed(asking, now)) return reply;
  StampQuery(asking, now);
  AppendFormat(names->text, sizeof names->text, " %s", names->count > 1 ? "have" : "has");
  reply.score = names->score;
  reply.rank = rank;
  return reply;
}

bool VoteSkip(const char* voter) {
  const WallTime now = NowWallTime();
  for (UserRecord* record : FindPlayer(voter)) record->skipVote = 1;
  uint32_t active = 0, votes = 0;
  ForEach(playerDatabase.list, [&](UserRecord* player) {
    if (IsActive(*player, now)) ++active;
    if (player->skipVote) ++votes;
  });
  if (votes <= active / 2 || now - game.lastVoteSkip <= kVoteSkipSpacing) return false;
  AnnounceSkip();
  StartGame(kStartMs);
  game.lastVoteSkip = now;
  return true;
}
