// The quiz engine: one question after another, driven by the quiz timer.
// Each expiry takes one tick of the question cycle (ask, three hints, time's
// up) and arms the timer for the next; no tick is taken while the echo of
// the previous tracked line is outstanding.
#pragma once

#include <stdint.h>

#include "3_host/output.h"

namespace game {

constexpr uint32_t kTickMs = 12000;          // between the ticks of a cycle
constexpr uint32_t kNextQuestionMs = 18000;  // after time's up or a correct answer
constexpr uint32_t kCommandStartMs = 5000;   // "/trivia on" and random starts
constexpr uint32_t kStartMs = 12000;         // other starts and skips
static_assert(kStartMs % 1000 == 0 && kCommandStartMs % 1000 == 0,
              "starts are told in whole seconds");

// An emote whose echo the engine waits for: the text sent, as it fits
// behind "/me ", is remembered in expectedEcho.
void SayTracked(const char* format, ...) QL_PRINTF(1, 2);

// Closes the open question: no answer, no chat lines counted, no echo awaited.
void ClearQuestion();

// Closes the question and asks the next one kNextQuestionMs later.
void NextQuestion();

// Starts (or restarts) a game whose first question comes after the delay.
void StartGame(uint32_t delayMs);

// One tick of the question cycle; called on every expiry of the quiz timer.
void QuizTick();

// The hints shown for the open question: 0 from the ask to the first hint,
// then 1, 2 and 3.
uint32_t HintsShown();

}  // namespace game
