// XSHA1 against the digests a Battle.net server computes.
#include "bnet/xsha1.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

namespace {

// Two lower case digits a byte, in the digest's own order, so digests compare with the literals
// below and a mismatch prints readably.
std::string Hex(const bnet::Digest& digest) {
  std::string hex;
  // Two digits and the null that snprintf adds.
  char pair[3];
  for (uint8_t byte : digest) {
    snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

TEST(Xsha1Test, ReproducesTheServersDigests) {
  struct Case {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "0123456789abcdeffedcba9876543210f0e1d2c3"},  // no block at all: the initial state
      {"secret-pass1", "f4fff85628339d75f2a6aaf339c2e25fafe812a7"},
      {std::string(70, 'a'), "510cbb87777ec5d0ce1f737e48f1b5a3f06f0159"},  // two chained blocks
  };
  for (const Case& c : cases)
    EXPECT_EQ(Hex(bnet::Xsha1(c.input.data(), c.input.size())), c.digest) << c.input;
}

TEST(Xsha1Test, LogonProofHashesBothTokensAndThePasswordHash) {
  const bnet::Digest hash = bnet::PasswordHash("secret-pass1");
  EXPECT_EQ(Hex(bnet::LogonProof(0x12345678, 0x0f15682a, hash)),
            "f964b6eb6ab8c3c50f56aa0b03b2255f39a1089d");
  // The first tokens differ in their lowest bit alone, and the proof must still change.
  EXPECT_NE(bnet::LogonProof(0x12345679, 0x0f15682a, hash),
            bnet::LogonProof(0x12345678, 0x0f15682a, hash));
}

TEST(Xsha1Test, PasswordHashIgnoresTheCaseOfAsciiLettersOnly) {
  EXPECT_EQ(bnet::PasswordHash("Secret-PASS1"), bnet::PasswordHash("secret-pass1"));
  // In Latin-1 these bytes are the upper and lower case of one accented letter. Folding beyond
  // ASCII would make the two hashes equal.
  EXPECT_NE(bnet::PasswordHash("caf\xC9"), bnet::PasswordHash("caf\xE9"));
}

}  // namespace
