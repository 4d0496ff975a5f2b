// R250/521: two feedback shift-register generators stepped side by side,
// their new words combined by XOR. It alone draws the questions; every other
// chance in the game comes from the C library's rand.
#pragma once

#include <stdint.h>

namespace data {

struct RandomGenerator {
  uint32_t r250Buffer[250];
  uint32_t r250Index;
  uint32_t r521Buffer[521];
  uint32_t r521Index;
};

extern RandomGenerator randomGenerator;

// rand reduced to 0..32767, the range the game's draws are made for, however
// wide the platform's rand is.
int Rand15();

// Fills the state with 767 draws of Rand15; srand has seeded rand just before.
void SeedGenerator();

uint32_t NextRandom();

}  // namespace data
