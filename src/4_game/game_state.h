// GameState: the variables that every part of the game shares, plain and in
// one place, so the owner of each is found in one step and a test can start
// from a clean slate. Nothing of it is saved.
#pragma once

#include <stdint.h>

#include "2_data/player_database.h"
#include "2_data/question_bank.h"
#include "2_data/wall_time.h"
#include "3_host/clocks.h"
#include "3_host/output.h"

namespace game {

constexpr uint32_t kAccountBufferSize = 64;  // 63 characters of account name
constexpr uint32_t kAnswerBufferSize = 32;   // answers have 1 to 24 characters
static_assert(kAccountBufferSize > uint32_t(data::kNameMax),
              "a player's name fits the account buffers");
static_assert(kAnswerBufferSize > uint32_t(data::kAnswerMax),
              "every loaded answer fits, and its mask");

// Odds of a random start: back to 1 in 4 on each phrase or random-mode start,
// falling to 1 in 10 with each random start.
constexpr uint32_t kOddsStart = 4, kOddsLimit = 10;

struct GameState {
  // Modes, chosen with the trivia command; the plug-in starts phrase-triggered.
  bool modeOn = false;
  bool modeAuto = true;
  bool modeRandom = false;
  bool timerRunning = false;  // the quiz timer is armed: a game is running

  uint32_t tick = 0;             // tick of the question cycle, 0 to 5
  uint32_t idleCount = 0;        // timed-out cycles since the last guess of the answer's length
  uint32_t chatLines = 0;        // lines from others since the last ClearQuestion
  uint32_t oddsDenominator = 0;  // a random start on a join has odds 1 in this

  char expectedEcho[host::kChatBufferSize] = "";  // last tracked line, awaiting its echo
  char currentQuestion[host::kChatBufferSize] = "";
  char currentAnswer[kAnswerBufferSize] = "";  // empty: no question open
  char hintMask[kAnswerBufferSize] = "";
  char ownName[kAccountBufferSize] = "";
  bool ownNameMatches = false;  // ownName is the configured account

  data::WallTime lastIdleStop = 0;
  data::WallTime lastProfileWrite = 0;
  data::WallTime lastLeaderAnnouncement = 0;
  data::WallTime lastVoteSkip = 0;
  data::WallTime lastQueryReply = 0;
  host::MonotonicMs lastPeriodicCall = 0;
};

extern GameState state;

}  // namespace game
