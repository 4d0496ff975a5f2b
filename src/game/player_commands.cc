/*
 * Answers the chat commands of known players: score and rank queries, votes to skip a question,
 * and the moderators' skip and answer. HandlePlayerCommand checks the trigger character and the
 * player's level, then offers the command to the queries, the vote and the moderator commands in
 * that order. A reply whose score is 0 means no answer, and a refused query uses up no waiting
 * time. The walks over the player list run one after another because they share its cursor.
 */
#include "game/player_commands.h"

#include <string.h>

#include <vector>

#include "data/config.h"
#include "data/player_database.h"
#include "data/text.h"
#include "game/game_state.h"
#include "game/quiz_engine.h"
#include "host/output.h"
#include "host/quiz_timer.h"

namespace {

constexpr WallTime kChannelReplySpacing = 20 * kUnitsPerSecond;
constexpr WallTime kPlayerQuerySpacing = 60 * kUnitsPerSecond;
constexpr WallTime kActiveWindow = 600 * kUnitsPerSecond;
constexpr WallTime kVoteSkipSpacing = 600 * kUnitsPerSecond;

bool QuestionOpen() { return game.timerRunning && game.currentAnswer[0]; }

// The level of the last record of this name; 0 when there is none.
uint32_t LevelOf(const char* account) {
  uint32_t level = 0;
  ForEach(playerDatabase.list, [&](UserRecord* player) {
    if (EqualsIgnoreCase(player->name, account)) level = player->level;
  });
  return level;
}

// A player may be answered once a minute; a moderator whenever the channel may.
bool QueryAllowed(const char* requester, WallTime now) {
  bool allowed = false;
  // One matching record is enough to grant the query; an unknown name is refused.
  ForEach(playerDatabase.list, [&](UserRecord* player) {
    if (EqualsIgnoreCase(player->name, requester) &&
        (now - player->lastQueryTime > kPlayerQuerySpacing || player->level >= kModeratorLevel))
      allowed = true;
  });
  return allowed;
}

void StampQuery(const char* requester, WallTime now) {
  ForEach(playerDatabase.list, [&](UserRecord* player) {
    if (EqualsIgnoreCase(player->name, requester)) player->lastQueryTime = now;
  });
}

// Reads a decimal integer as scanf's %d does: blanks, a sign, digits.
bool ReadInteger(const char* text, int32_t* value) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  if (*text < '0' || *text > '9') return false;
  int32_t number = 0;
  for (; *text >= '0' && *text <= '9'; ++text) number = number * 10 + (*text - '0');
  *value = negative ? -number : number;
  return true;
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
    // sizeof counts the NUL, so 6 characters are skipped and "score bob" leaves "bob".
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
    // QueryRank has already put "has" or "have" at the end of the names.
    Whisper(account, "%s score of %d (rank #%d)", names.text, int(reply.score), int(reply.rank));
    return true;
  }
  return false;
}

void AnnounceSkip() { Say("/me Question skipped! The answer was: %s", game.currentAnswer); }

void ModeratorCommand(const char* account, const char* command, bool skippedByVote) {
  if (EqualsIgnoreCase(command, "skip")) {
    if (skippedByVote) return;  // the vote has already done what was asked
    if (!QuestionOpen()) return Whisper(account, "No question has been asked!");
    // The announcement reads game.currentAnswer, so it comes before the new game.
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
  const uint32_t level = LevelOf(account);
  // 0 stands for an unknown name as well as for a player of level 0; neither gets any further.
  if (level == 0) return;
  const WallTime now = NowWallTime();
  // The channel's wait is tested first, so a query made too early does not reach AnswerQuery and
  // costs the player nothing.
  if (now - game.lastQueryReply > kChannelReplySpacing && AnswerQuery(account, command))
    game.lastQueryReply = now;
  // VoteSkip runs just for "skip" with a question open, so no vote is noted at other times. Its
  // result is kept because it has then started a new game, and a moderator's own "skip" must not
  // be handled a second time.
  const bool skippedByVote =
      EqualsIgnoreCase(command, "skip") && QuestionOpen() && VoteSkip(account);
  if (level >= kModeratorLevel) ModeratorCommand(account, command, skippedByVote);
}

QueryReply QueryScore(const char* requester, const char* target) {
  QueryReply reply;
  if (!requester[0] || !target[0]) return reply;
  const WallTime now = NowWallTime();
  uint32_t score = 0;
  std::vector<uint32_t> scores;
  scores.reserve(size_t(Count(playerDatabase.list)));
  ForEach(playerDatabase.list, [&](UserRecord* player) {
    if (EqualsIgnoreCase(player->name, target)) score = player->score;
    scores.push_back(player->score);
  });
  // A target that is missing or has score 0 is turned away before the requester's time is stamped.
  if (score == 0 || !QueryAllowed(requester, now)) return reply;
  StampQuery(requester, now);
  reply.score = score;
  reply.rank = RankOf(score, scores);
  return reply;
}

QueryReply QueryRank(const char* requester, const char* numberText, NamesAtRank* names) {
  QueryReply reply;
  int32_t rank = 0;
  if (!ReadInteger(numberText, &rank) || rank == 0) return reply;
  const WallTime now = NowWallTime();
  GatherNamesAtRank(rank, names);
  if (names->score == 0 || !QueryAllowed(requester, now)) return reply;
  StampQuery(requester, now);
  AppendFormat(names->text, sizeof names->text, " %s", names->count > 1 ? "have" : "has");
  reply.score = names->score;
  reply.rank = rank;
  return reply;
}

bool VoteSkip(const char* voter) {
  const WallTime now = NowWallTime();
  uint32_t active = 0, votes = 0;
  ForEach(playerDatabase.list, [&](UserRecord* player) {
    // Set before the count below, so the voter's own vote counts at once; a repeated vote adds
    // nothing.
    if (EqualsIgnoreCase(player->name, voter)) player->skipVote = 1;
    if (now - player->lastAnswerTime < kActiveWindow) ++active;
    if (player->skipVote) ++votes;
  });
  // The votes must exceed half the active players, rounded down: 3 votes for 4 or 5 active
  // players, 1 when none is active. Votes of inactive players count too, and a vote that does not
  // lead to a skip stays noted.
  if (votes <= active / 2 || now - game.lastVoteSkip <= kVoteSkipSpacing) return false;
  AnnounceSkip();
  StartGame(kStartMs);
  game.lastVoteSkip = now;
  return true;
}
