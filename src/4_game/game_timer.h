// The quiz timer as the game arms and stops it. timerRunning, the game's
// sign that a question cycle runs, is written here and nowhere else.
#pragma once

#include <stdint.h>

namespace game {

// Arms or re-arms the quiz timer and sets timerRunning.
void ArmTimer(uint32_t periodMs);

// Kills the timer if it runs; a failed kill leaves timerRunning set, so the
// next stop tries again.
void StopTimer();

}  // namespace game
