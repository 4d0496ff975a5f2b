// rand, srand and time for test hosts: defined by the test process itself,
// so the plug-in's calls to the C library land here and a test decides what
// chance and the calendar say.
#pragma once

#include <stdint.h>

#include <vector>

namespace fakelibc {

// The values rand returns next, in order; after them a fixed sequence.
void ScriptRand(const std::vector<int>& values);

// A deterministic rand from now on (the default).
void ResetRand(uint32_t seed = 1);

// What time() returns.
void SetTime(int64_t seconds);

unsigned LastSeed();
int RandCalls();

}  // namespace fakelibc
