// A call across the plug-in boundary that proves the callee's convention: a
// __stdcall function removes its arguments from the stack, a __cdecl one
// leaves them there. A plain call through a __stdcall pointer would only
// notice the difference by luck, when something else broke later.
#pragma once

#include <stdint.h>

struct StdcallResult {
  int32_t value;       // what the function returned
  uint32_t bytesLeft;  // argument bytes it left on the stack: 0 for __stdcall
};

// Pushes `count` 32-bit arguments (the first one last, as a __stdcall caller
// does), calls `function` and restores the stack whatever the callee did.
StdcallResult CallStdcall(const void* function, const uint32_t* args, uint32_t count);
