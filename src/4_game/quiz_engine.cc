#include "4_game/quiz_engine.h"

#include <stdarg.h>
#include <stdio.h>

#include "2_data/player_database.h"
#include "2_data/question_bank.h"
#include "2_data/text.h"
#include "3_host/clocks.h"
#include "3_host/output.h"
#include "4_game/answer_matching.h"
#include "4_game/channel_lines.h"
#include "4_game/game_state.h"
#include "4_game/game_timer.h"
#include "4_game/leaders.h"

namespace {

constexpr uint32_t kAskTick = 0, kTimesUpTick = 4;

// The ask tick; false when the bank has no question to ask.
bool Ask() {
  int32_t number = 0;
  const QuestionRecord* question = PickQuestion(&number);
  if (!question) {
    PrintConsole(kColourNotice, "No trivia questions loaded");
    game.tick = kAskTick;  // should the timer outlive the stop, it only tries again
    StopTimer();
    return false;
  }
  PrintConsole(kColourStatus, "Asking question %d/%d...", int(number),
               int(Count(questionBank.list)));
  CopyText(game.currentQuestion, sizeof game.currentQuestion, question->question);
  CopyText(game.currentAnswer, sizeof game.currentAnswer, question->answer);
  MakeHintMask(game.currentAnswer, game.hintMask);
  SayTracked(QL_ASK_TEXT "%s", game.currentQuestion);
  return true;
}

void Hint() {
  RevealLetters(game.currentAnswer, game.hintMask);
  SayTracked(QL_HINT_TEXT "%s", game.hintMask);
}

// The time's-up tick; false when a quiet phrase-triggered game stops here.
bool TimesUp() {
  ResetStreaksAndVotes();
  ++game.idleCount;
  SayTracked(QL_TIMES_UP_TEXT "%s", game.currentAnswer);
  if (game.modeAuto && (game.idleCount > 2 || (game.idleCount > 1 && game.chatLines < 3))) {
    game.lastIdleStop = NowWallTime();
    StopTimer();
    return false;
  }
  AnnounceLeaders();
  return true;
}

}  // namespace

void SayTracked(const char* format, ...) {
  char text[kEmoteTextSize];
  va_list args;
  va_start(args, format);
  FormatText(text, sizeof text, format, args);
  va_end(args);
  static_assert(sizeof game.expectedEcho >= kEmoteTextSize, "the echo holds all an emote sends");
  CopyText(game.expectedEcho, sizeof game.expectedEcho, text);
  Emote(text);
}

void ClearQuestion() {
  game.currentAnswer[0] = '\0';
  game.chatLines = 0;
  game.expectedEcho[0] = '\0';
}

void NextQuestion() {
  ClearQuestion();
  game.tick = 0;
  ArmTimer(kNextQuestionMs);
}

void StartGame(uint32_t delayMs) {
  ClearQuestion();
  game.tick = 0;
  game.idleCount = 1;
  ArmTimer(delayMs);
}

void QuizTick() {
  if (game.expectedEcho[0]) {
    ArmTimer(kTickMs);
    return;
  }
  const uint32_t tick = game.tick++;
  if (tick > kTimesUpTick) {
    // Only after an idle stop whose timer could not be killed.
    game.tick = 0;
    ArmTimer(kTickMs);
    return;
  }
  if (tick == kAskTick) {
    if (!Ask()) return;
  } else if (tick < kTimesUpTick) {
    Hint();
  } else if (!TimesUp()) {
    return;
  }
  if (game.tick > kTimesUpTick)
    NextQuestion();
  else
    ArmTimer(kTickMs);
}

uint32_t HintsShown() { return game.tick > 1 ? game.tick - 1 : 0; }
