// XSHA1, the "broken SHA-1" of Battle.net logins: SHA-1's rounds, but the
// message schedule rotates 1 by the mixed word instead of the word by 1,
// words are read little-endian, the last block is zero-padded with no length
// block, and the digest goes on the wire as five little-endian words.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <string_view>

namespace bnet {

using Digest = std::array<uint8_t, 20>;  // wire order

Digest Xsha1(const void* data, size_t length);

// Overwrites a secret's bytes with stores the compiler may not drop, though
// nothing reads them again.
void WipeSecret(void* data, size_t size);

// What an account stores and what 0x3D carries: XSHA1 of the password in
// lower case (ASCII letters only).
Digest PasswordHash(std::string_view password);

// What 0x3A carries: XSHA1 of both tokens (little-endian) and the password
// hash, so the hash itself never crosses the wire at logon.
Digest LogonProof(uint32_t clientToken, uint32_t serverToken, const Digest& passwordHash);

}  // namespace bnet
