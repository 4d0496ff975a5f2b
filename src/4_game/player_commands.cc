/*
 * Parses a chat line that starts with the trigger character and answers it. HandlePlayerCommand
 * drops lines of players without a level, tries the line as a score or rank query, then as a skip
 * vote, and last, for moderators, as a direct command. Queries pass two brakes: one on the whole
 * channel, held in state, and one per player, held in the records. A skip by either road announces
 * the answer first and then restarts the game through StartGame.
 */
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

namespace game {

namespace {

constexpr data::WallTime kChannelReplySpacing = 20 * data::kUnitsPerSecond;
constexpr data::WallTime kPlayerQuerySpacing = 60 * data::kUnitsPerSecond;
constexpr data::WallTime kVoteSkipSpacing = 600 * data::kUnitsPerSecond;

// Both parts are needed: the timer also runs while the first question is still to come, and a game
// stopped by TimesUp leaves its answer in place.
bool QuestionOpen() { return state.timerRunning && state.currentAnswer[0]; }

// The level of the player's last record; 0 when there is none.
uint32_t LevelOf(const std::vector<data::UserRecord*>& player) {
  return player.empty() ? 0 : player.back()->level;
}

// A player may be answered once per kPlayerQuerySpacing; a moderator whenever the channel may.
bool QueryAllowed(const std::vector<data::UserRecord*>& requester, data::WallTime now) {
  for (const data::UserRecord* record : requester)
    if (now - record->lastQueryTime > kPlayerQuerySpacing || record->level >= data::kModeratorLevel)
      return true;
  return false;
}

void StampQuery(const std::vector<data::UserRecord*>& requester, data::WallTime now) {
  for (data::UserRecord* record : requester) record->lastQueryTime = now;
}

// Answers a query; true when a whisper went out.
bool AnswerQuery(const char* account, const char* command) {
  static const char kScorePrefix[] = "score ", kRankPrefix[] = "rank ";
  if (data::EqualsIgnoreCase(command, "score") || data::EqualsIgnoreCase(command, "rank")) {
    const QueryReply reply = QueryScore(account, account);
    if (!reply.score) return false;
    host::Whisper(account, "Your score is %d (rank #%d)", int(reply.score), int(reply.rank));
    return true;
  }
  if (data::StartsWithIgnoreCase(command, kScorePrefix)) {
    char target[kTargetNameMax + 1];
    data::CopyText(target, sizeof target, command + sizeof kScorePrefix - 1);
    const QueryReply reply = QueryScore(account, target);
    if (!reply.score) return false;
    host::Whisper(account, "%s has score of %d (rank #%d)", target, int(reply.score),
                  int(reply.rank));
    return true;
  }
  if (data::StartsWithIgnoreCase(command, kRankPrefix)) {
    char number[kRankNumberMax + 1];
    data::CopyText(number, sizeof number, command + sizeof kRankPrefix - 1);
    NamesAtRank names;
    const QueryReply reply = QueryRank(account, number, &names);
    if (!reply.score) return false;
    host::Whisper(account, "%s score of %d (rank #%d)", names.text, int(reply.score),
                  int(reply.rank));
    return true;
  }
  return false;
}

// Has to run before StartGame, which empties currentAnswer.
void AnnounceSkip() { host::Say("/me " QL_SKIPPED_TEXT "%s", state.currentAnswer); }

void ModeratorCommand(const char* account, const char* command, bool skippedByVote) {
  if (data::EqualsIgnoreCase(command, "skip")) {
    if (skippedByVote) return;  // the vote has already done what was asked
    if (!QuestionOpen()) return host::Whisper(account, "No question has been asked!");
    AnnounceSkip();
    StartGame(kStartMs);
  } else if (data::EqualsIgnoreCase(command, "answer")) {
    if (QuestionOpen()) host::Whisper(account, "The answer is: %s", state.currentAnswer);
  }
}

}  // namespace

void HandlePlayerCommand(const char* account, const char* text) {
  // The empty test comes first so that a trigger character of zero cannot match the end of an
  // empty line and send the copy past it.
  if (!text[0] || text[0] != data::config.triggerChar) return;
  char command[kCommandSize];
  data::CopyText(command, sizeof command, text + 1);
  const uint32_t level = LevelOf(data::FindPlayer(account));
  if (level == 0) return;
  const data::WallTime now = host::NowWallTime();
  // Only a whisper that went out starts the 20 seconds; a refused or empty query leaves the
  // channel free for the next one.
  if (now - state.lastQueryReply > kChannelReplySpacing && AnswerQuery(account, command))
    state.lastQueryReply = now;
  // The vote is taken before the moderator branch. When it completes the skip the question is
  // already closed, and the flag keeps a moderator from being told that none was asked.
  const bool skippedByVote =
      data::EqualsIgnoreCase(command, "skip") && QuestionOpen() && VoteSkip(account);
  if (level >= data::kModeratorLevel) ModeratorCommand(account, command, skippedByVote);
}

QueryReply QueryScore(const char* requester, const char* target) {
  QueryReply reply;
  if (!requester[0] || !target[0]) return reply;
  const data::WallTime now = host::NowWallTime();
  const std::vector<data::UserRecord*> found = data::FindPlayer(target);
  const uint32_t score = found.empty() ? 0 : found.back()->score;
  // A target without points gets no reply, and since the stamp comes later the requester's minute
  // is not used up.
  if (score == 0) return reply;
  const std::vector<data::UserRecord*> asking = data::FindPlayer(requester);
  if (!QueryAllowed(asking, now)) return reply;
  StampQuery(asking, now);
  std::vector<uint32_t> scores;
  scores.reserve(size_t(data::Count(data::playerDatabase.list)));
  data::ForEach(data::playerDatabase.list,
                [&](data::UserRecord* player) { scores.push_back(player->score); });
  reply.score = score;
  // The rank is worked out from the scores of this moment, while QueryRank goes by the rank stored
  // in the records.
  reply.rank = data::RankOf(score, scores);
  return reply;
}

QueryReply QueryRank(const char* requester, const char* numberText, NamesAtRank* names) {
  QueryReply reply;
  uint64_t number = 0;
  if (!data::ReadDecimal(numberText, &number) || int32_t(number) == 0) return reply;
  const int32_t rank = int32_t(number);  // the low 32 bits, as "%d" reads it
  const data::WallTime now = host::NowWallTime();
  GatherNamesAtRank(rank, names);
  const std::vector<data::UserRecord*> asking = data::FindPlayer(requester);
  // By now names is filled even if the query is refused, so callers go by the reply's score.
  if (names->score == 0 || !QueryAllowed(asking, now)) return reply;
  StampQuery(asking, now);
  data::AppendFormat(names->text, sizeof names->text, " %s", names->count > 1 ? "have" : "has");
  reply.score = names->score;
  reply.rank = rank;
  return reply;
}

bool VoteSkip(const char* voter) {
  const data::WallTime now = host::NowWallTime();
  for (data::UserRecord* record : data::FindPlayer(voter)) record->skipVote = 1;
  uint32_t active = 0, votes = 0;
  data::ForEach(data::playerDatabase.list, [&](data::UserRecord* player) {
    if (data::IsActive(*player, now)) ++active;
    if (player->skipVote) ++votes;
  });
  // The votes must exceed half of the active players, rounded down: with 5 active, 5 / 2 is 2, so
  // the third vote skips; with 1 active a single vote is enough. A vote that falls short stays in
  // the record and counts in later calls until the votes are cleared.
  if (votes <= active / 2 || now - state.lastVoteSkip <= kVoteSkipSpacing) return false;
  AnnounceSkip();
  StartGame(kStartMs);
  state.lastVoteSkip = now;
  return true;
}

}  // namespace game
