// The R250/521 generator: its seeded state and its steps.
#include "2_data/random_generator.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_libc.h"

namespace {

TEST(RandomGeneratorTest, SeededStateHasItsFixedWords) {
  fakelibc::ResetRand(7);
  data::SeedGenerator();
  const data::RandomGenerator& g = data::randomGenerator;
  // The draws are 271 for words 520 to 250 of r521, 436 for both buffers from word 248 down to 31,
  // and 60 for words 29 to 0.
  EXPECT_EQ(fakelibc::RandCalls(), 767);
  EXPECT_EQ(g.r250Buffer[0], 0u);
  EXPECT_EQ(g.r521Buffer[0], 0xFFFFFFFEu);
  for (int word : {249, 30}) {
    EXPECT_EQ(g.r250Buffer[word], 0u) << word;
    EXPECT_EQ(g.r521Buffer[word], 0u) << word;
  }
  EXPECT_EQ(g.r250Buffer[29] & 1, 1u);
  EXPECT_EQ(g.r521Buffer[29] & 1, 1u);
  for (int word = 1; word <= 28; ++word) {
    EXPECT_EQ(g.r250Buffer[word] & 1, 0u) << word;
    EXPECT_EQ(g.r521Buffer[word] & 1, 0u) << word;
  }
  EXPECT_EQ(g.r250Index, 0u);
  EXPECT_EQ(g.r521Index, 0u);
}

TEST(RandomGeneratorTest, DrawsAreTakenInTheirOrder) {
  std::vector<int> draws(767);
  // Each draw returns its own position, so a word's value names the draw that filled it.
  for (int i = 0; i < 767; ++i) draws[i] = i;
  fakelibc::ScriptRand(draws);
  data::SeedGenerator();
  const data::RandomGenerator& g = data::randomGenerator;
  EXPECT_EQ(g.r521Buffer[520], 0u);    // first draw
  EXPECT_EQ(g.r521Buffer[250], 270u);  // 271st
  EXPECT_EQ(g.r250Buffer[248], 271u);  // then pairs from word 248 down
  EXPECT_EQ(g.r521Buffer[248], 272u);
  EXPECT_EQ(g.r521Buffer[31], 706u);
  EXPECT_EQ(g.r250Buffer[29], 707u | 1);  // the last 60 draws, masked
  // Two draws for each of the 28 words from 29 to 2 come first, so this is draw 707 + 56 + 1 =
  // 764.
  EXPECT_EQ(g.r521Buffer[1], 764u);       // lowest bit cleared
}

TEST(RandomGeneratorTest, FirstValueUnderAZeroRandIsTheSeedWordOfR521) {
  fakelibc::ScriptRand(std::vector<int>(767, 0));
  data::SeedGenerator();
  EXPECT_EQ(data::NextRandom(), 0xFFFFFFFEu);
}

TEST(RandomGeneratorTest, WideRandValuesAreCutTo15Bits) {
  // All 31 bits are set, so the cut shows as 0x7FFF in words above the masked ones, 0 to 29.
  fakelibc::ScriptRand(std::vector<int>(767, 0x7FFFFFFF));
  data::SeedGenerator();
  EXPECT_EQ(data::randomGenerator.r250Buffer[100], 0x7FFFu);
  EXPECT_EQ(data::randomGenerator.r521Buffer[400], 0x7FFFu);
}

TEST(RandomGeneratorTest, IndicesWrapAndR250StaysWithin15Bits) {
  fakelibc::ResetRand(3);
  data::SeedGenerator();
  // 250 and 521 share no factor, so 130250 calls is the first point where both indices are back at
  // 0 together.
  for (int call = 1; call <= 250 * 521; ++call) {
    data::NextRandom();
    if (call % 250 == 0) {
      ASSERT_EQ(data::randomGenerator.r250Index, 0u) << call;
    }
    if (call % 521 == 0) {
      ASSERT_EQ(data::randomGenerator.r521Index, 0u) << call;
    }
  }
  // r521 is not held to this bound, since its word 0 starts at 0xFFFFFFFE.
  for (uint32_t word : data::randomGenerator.r250Buffer) EXPECT_LE(word, 32767u);
}

}  // namespace
