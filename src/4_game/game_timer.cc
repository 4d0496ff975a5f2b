/*
 * Wraps the host's quiz timer and keeps timerRunning in step when arming or stopping it.
 */
#include "4_game/game_timer.h"

#include "3_host/quiz_timer.h"
#include "4_game/game_state.h"

namespace game {

void ArmTimer(uint32_t periodMs) {
  host::SetQuizTimer(periodMs);
  state.timerRunning = true;
}

void StopTimer() {
  if (!state.timerRunning) return;
  state.timerRunning = !host::KillQuizTimer();
}

}  // namespace game
