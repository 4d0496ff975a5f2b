/*
 * Fills two word buffers from rand and then draws from them by XOR alone. SeedGenerator must run
 * before the first draw, since an all-zero state yields only zeros; each NextRandom replaces one
 * word in each buffer and moves both indexes on.
 */
#include "2_data/random_generator.h"

#include <stdlib.h>

namespace data {

RandomGenerator randomGenerator;

namespace {
constexpr uint32_t kR250Size = 250, kR250Tap = 103;
constexpr uint32_t kR521Size = 521, kR521Tap = 168;
}  // namespace

int Rand15() { return rand() & 0x7FFF; }

void SeedGenerator() {
  RandomGenerator& g = randomGenerator;
  g = RandomGenerator();
  for (int k = 520; k >= 250; --k) g.r521Buffer[k] = Rand15();
  for (int k = 248; k >= 31; --k) {
    g.r250Buffer[k] = Rand15();
    g.r521Buffer[k] = Rand15();
  }
  // Words 29 down to 0: word 29 gets its lowest bit set, the others cleared,
  // so the words are linearly independent.
  uint32_t mask1 = 1, mask2 = 0xFFFFFFFF;
  for (int k = 29; k >= 0; --k) {
    g.r250Buffer[k] = (uint32_t(Rand15()) | mask1) & mask2;
    g.r521Buffer[k] = (uint32_t(Rand15()) | mask1) & mask2;
    mask2 ^= mask1;
    mask1 >>= 1;
  }
  g.r250Buffer[0] = mask1;
  g.r521Buffer[0] = mask2;
  g.r250Index = 0;
  g.r521Index = 0;
}

uint32_t NextRandom() {
  RandomGenerator& g = randomGenerator;
  // The indexes wrap: with r250Index at 200 the partner is 303 % 250 = 53, a word already replaced
  // in this round, so earlier results feed later ones.
  const uint32_t partner250 = (g.r250Index + kR250Tap) % kR250Size;
  const uint32_t partner521 = (g.r521Index + kR521Tap) % kR521Size;
  const uint32_t r = g.r250Buffer[g.r250Index] ^= g.r250Buffer[partner250];
  const uint32_t s = g.r521Buffer[g.r521Index] ^= g.r521Buffer[partner521];
  g.r250Index = (g.r250Index + 1) % kR250Size;
  g.r521Index = (g.r521Index + 1) % kR521Size;
  return r ^ s;
}

}  // namespace data
