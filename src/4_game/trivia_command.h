// The local user's "/trivia on|off|auto|random", answered on the console.
#pragma once

#include <stdint.h>

namespace game {

// 1 when the text is a trivia command (whatever its argument), else 0.
int32_t OnCommand(const char* text, uint32_t reserved1, uint32_t reserved2);

}  // namespace game
