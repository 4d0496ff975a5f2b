/*
 * Runs the question cycle as a small state machine on state.tick. Each timer expiry enters
 * QuizTick, which asks, hints or calls time and then arms the timer again; a branch that returns
 * without arming ends the game. The lines of the cycle go out through SayTracked, whose text in
 * expectedEcho holds the next tick back until it is cleared.
 */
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

namespace game {

namespace {

constexpr uint32_t kAskTick = 0, kTimesUpTick = 4;

// The ask tick; false when the bank has no question to ask.
bool Ask() {
  int32_t number = 0;
  const data::QuestionRecord* question = data::PickQuestion(&number);
  if (!question) {
    host::PrintConsole(host::kColourNotice, "No trivia questions loaded");
    state.tick = kAskTick;  // should the timer outlive the stop, it only tries again
    StopTimer();
    return false;
  }
  host::PrintConsole(host::kColourStatus, "Asking question %d/%d...", int(number),
                     int(data::Count(data::questionBank.list)));
  data::CopyText(state.currentQuestion, sizeof state.currentQuestion, question->question);
  data::CopyText(state.currentAnswer, sizeof state.currentAnswer, question->answer);
  MakeHintMask(state.currentAnswer, state.hintMask);
  SayTracked(QL_ASK_TEXT "%s", state.currentQuestion);
  return true;
}

void Hint() {
  RevealLetters(state.currentAnswer, state.hintMask);
  SayTracked(QL_HINT_TEXT "%s", state.hintMask);
}

// The time's-up tick; false when a quiet phrase-triggered game stops here.
bool TimesUp() {
  data::ResetStreaksAndVotes();
  ++state.idleCount;
  SayTracked(QL_TIMES_UP_TEXT "%s", state.currentAnswer);
  // StartGame sets idleCount to 1, so without a guess the first time-out makes it 2 and stops the
  // game if fewer than 3 lines came from others; the second makes it 3 and stops it regardless.
  if (state.modeAuto && (state.idleCount > 2 || (state.idleCount > 1 && state.chatLines < 3))) {
    state.lastIdleStop = host::NowWallTime();
    StopTimer();
    return false;
  }
  AnnounceLeaders();
  return true;
}

}  // namespace

void SayTracked(const char* format, ...) {
  char text[host::kEmoteTextSize];
  va_list args;
  va_start(args, format);
  host::FormatText(text, sizeof text, format, args);
  va_end(args);
  static_assert(sizeof state.expectedEcho >= host::kEmoteTextSize,
                "the echo holds all an emote sends");
  // Remembered before sending, so the text is in place whenever the echo arrives.
  data::CopyText(state.expectedEcho, sizeof state.expectedEcho, text);
  host::Emote(text);
}

void ClearQuestion() {
  state.currentAnswer[0] = '\0';
  state.chatLines = 0;
  state.expectedEcho[0] = '\0';
}

void NextQuestion() {
  ClearQuestion();
  state.tick = 0;
  ArmTimer(kNextQuestionMs);
}

void StartGame(uint32_t delayMs) {
  ClearQuestion();
  state.tick = 0;
  state.idleCount = 1;
  ArmTimer(delayMs);
}

void QuizTick() {
  if (state.expectedEcho[0]) {
    ArmTimer(kTickMs);
    return;
  }
  // Advanced before the action, so state.tick already names the next step while the line is said;
  // HintsShown counts on that.
  const uint32_t tick = state.tick++;
  if (tick > kTimesUpTick) {
    // Only after an idle stop whose timer could not be killed.
    state.tick = 0;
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
  if (state.tick > kTimesUpTick)
    NextQuestion();
  else
    ArmTimer(kTickMs);
}

// The ask leaves tick at 1, which gives 0; the third hint leaves it at 4, which gives 3.
uint32_t HintsShown() { return state.tick > 1 ? state.tick - 1 : 0; }

}  // namespace game
