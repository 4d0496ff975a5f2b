// Scoring a correct answer: points by hint, streaks and their bonus, the
// penalty for playing alone, new players, and the announcement.
#pragma once

#include <stdint.h>

#include "2_data/wall_time.h"
#include "4_game/game_state.h"

namespace game {

struct ScoreResult {
  uint32_t newScore = 0;
  uint32_t points = 0;  // without the streak bonus
  bool bonus = false;
  uint32_t streak = 0;
  int32_t rank = 0;  // 0 only when nothing was scored
  bool newPlayer = false;
};

// Scores, announces, saves, ranks, updates the profile, moves on.
void HandleCorrectAnswer(const char* account);

// The points of an answer given after `hintsShown` hints, without the
// streak bonus or the penalty for playing alone: 4, 3, 2, then 1.
uint32_t PointsForHints(uint32_t hintsShown);

// Changes the player records for one correct answer; may announce broken streaks.
ScoreResult ScoreAnswer(const char* account, uint32_t basePoints, data::WallTime now);

// The name cut before its first Battle.net realm tag, at most 63 characters.
void DisplayName(const char* name, char* display);

}  // namespace game
