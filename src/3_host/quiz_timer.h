// The quiz timer: one window timer on the host's window, id 100, whose every
// expiry calls the function it was bound to. It knows nothing of what it
// drives; the entry binds it to the game's tick.
#pragma once

#include <stdint.h>

#include "1_platform/windows_api.h"

namespace host {

typedef void (*TimerExpiry)();

// Binds the timer to the host's window and to what each expiry calls; a
// null window (a host record below level 3 has no GetHostWindow) makes it a
// thread timer of the host's thread.
void BindQuizTimer(HWND window, TimerExpiry onExpiry);

// Arms or re-arms the timer: the countdown starts again from this call. A
// failed SetTimer goes unnoticed, as the system gives no reason to retry.
void SetQuizTimer(uint32_t periodMs);

// Kills the timer; false when the system could not.
bool KillQuizTimer();

}  // namespace host
