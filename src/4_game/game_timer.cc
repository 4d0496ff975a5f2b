#include "4_game/game_timer.h"

#include "3_host/quiz_timer.h"
#include "4_game/game_state.h"

void ArmTimer(uint32_t periodMs) {
  SetQuizTimer(periodMs);
  game.timerRunning = true;
}

void StopTimer() {
  if (!game.timerRunning) return;
  game.timerRunning = !KillQuizTimer();
}
