// Player commands in chat, after the trigger character: scores and ranks,
// skip votes, and the moderators' skip and answer. Replies are whispers.
#pragma once

#include <stdint.h>

#include "4_game/rank_names.h"

namespace game {

constexpr uint32_t kCommandSize = 256;   // 255 characters after the trigger
constexpr uint32_t kTargetNameMax = 25;  // of ".score NAME"
constexpr uint32_t kRankNumberMax = 4;   // of ".rank N"

struct QueryReply {
  uint32_t score = 0;  // 0: no reply
  int32_t rank = 0;
};

void HandlePlayerCommand(const char* account, const char* text);

QueryReply QueryScore(const char* requester, const char* target);

// Fills `names` with the players at the rank, their verb appended.
QueryReply QueryRank(const char* requester, const char* numberText, NamesAtRank* names);

// Records the vote; returns true when it completed a skip.
bool VoteSkip(const char* voter);

}  // namespace game
