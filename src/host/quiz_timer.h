// The quiz timer, which drives every step of a game, and the two clocks.
#pragma once

#include <stdint.h>

#include "game/game_state.h"
#include "platform/windows_api.h"

// Binds the timer to the host's window; a null window (a host record below
// level 3 has no GetHostWindow) makes it a thread timer of the host's thread.
void BindQuizTimer(HWND window);

// Arms or re-arms the timer: the countdown starts again from this call.
void ArmTimer(uint32_t periodMs);

// Kills the timer if it runs; a failed kill leaves timerRunning set.
void StopTimer();

WallTime NowWallTime();
MonotonicMs NowMs();
