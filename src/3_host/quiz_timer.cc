/*
 * Runs one Windows timer from the window, id and callback in quizTimer. BindQuizTimer comes first,
 * and expiries arrive through the thread's message loop.
 */
#include "3_host/quiz_timer.h"

namespace host {

namespace {

constexpr UINT_PTR kQuizTimerId = 100;

struct QuizTimer {
  HWND window = nullptr;
  UINT_PTR id = kQuizTimerId;  // a thread timer's id is the one the system gave
  TimerExpiry onExpiry = nullptr;
};

QuizTimer quizTimer;

void CALLBACK OnQuizTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (quizTimer.onExpiry) quizTimer.onExpiry();
}

}  // namespace

void BindQuizTimer(HWND window, TimerExpiry onExpiry) {
  quizTimer = QuizTimer{window, kQuizTimerId, onExpiry};
}

void SetQuizTimer(uint32_t periodMs) {
  const UINT_PTR id = SetTimer(quizTimer.window, quizTimer.id, periodMs, OnQuizTimer);
  // Without a window the system picks the id; keeping it lets later calls re-arm or kill the same
  // timer.
  if (!quizTimer.window && id) quizTimer.id = id;
}

bool KillQuizTimer() { return KillTimer(quizTimer.window, quizTimer.id); }

}  // namespace host
