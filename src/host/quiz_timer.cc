/*
 * Runs the quiz on a system timer and reads the clocks. BindQuizTimer sets the window and first
 * id, ArmTimer starts the timer whose callback runs QuizTick, and StopTimer kills it by the same
 * pair.
 */
#include "host/quiz_timer.h"

#include "game/quiz_engine.h"

namespace {

constexpr UINT_PTR kQuizTimerId = 100;
constexpr WallTime kUnitsPerMs = 10000;

struct QuizTimer {
  HWND window = nullptr;
  UINT_PTR id = kQuizTimerId;  // a thread timer's id is the one the system gave
};

QuizTimer quizTimer;

void CALLBACK OnQuizTimer(HWND, UINT, UINT_PTR, DWORD) { QuizTick(); }

}  // namespace

void BindQuizTimer(HWND window) { quizTimer = QuizTimer{window, kQuizTimerId}; }

void ArmTimer(uint32_t periodMs) {
  const UINT_PTR id = SetTimer(quizTimer.window, quizTimer.id, periodMs, OnQuizTimer);
  // Without a window the system picks the id. Keeping it lets the next ArmTimer replace this timer
  // and StopTimer find it.
  if (!quizTimer.window && id) quizTimer.id = id;
  game.timerRunning = true;
}

void StopTimer() {
  if (!game.timerRunning) return;
  game.timerRunning = !KillTimer(quizTimer.window, quizTimer.id);
}

WallTime NowWallTime() {
  SYSTEMTIME systemTime;
  FILETIME fileTime = {0, 0};
  GetSystemTime(&systemTime);
  SystemTimeToFileTime(&systemTime, &fileTime);
  return WallTime(fileTime.dwLowDateTime) | WallTime(fileTime.dwHighDateTime) << 32;
}

MonotonicMs NowMs() {
  LARGE_INTEGER counter, frequency;
  // Without a usable counter the wall clock still spaces the host's periodic calls.
  if (!QueryPerformanceCounter(&counter) || !QueryPerformanceFrequency(&frequency) ||
      frequency.QuadPart <= 0)
    return MonotonicMs(NowWallTime() / kUnitsPerMs);
  // Multiplying first keeps the milliseconds: 25,000,000 counts at 10,000,000 a second give 2500.
  return counter.QuadPart * 1000 / frequency.QuadPart;
}
