/*
 * Hashes passwords and logon tokens into 20-byte digests. Xsha1 cuts its input into 64-byte
 * blocks, and MixBlock folds them one after another into five running words. PasswordHash and
 * LogonProof only lay out the input for Xsha1, and the result of the first is an input of the
 * second. Working buffers are wiped once their contents have been used, but the returned digests
 * are left to the caller.
 */
#include "xsha1.h"

#include <string.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>

namespace bnet {

namespace {

constexpr size_t kBlockSize = 64;
constexpr uint32_t kInitialState[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

uint32_t RotateLeft(uint32_t value, uint32_t count) {
  // The schedule passes a whole 32-bit word as the count. A shift by 32 or more is undefined,
  // hence the mask and the separate case for 0; a count of 35 turns 1 into 8.
  count &= 31;
  return count ? value << count | value >> (32 - count) : value;
}

uint32_t ReadLittleEndian(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
         uint32_t(bytes[3]) << 24;
}

void MixBlock(const uint8_t* block, uint32_t state[5]) {
  uint32_t w[80];
  for (int i = 0; i < 16; ++i) w[i] = ReadLittleEndian(block + 4 * i);
  // The one change from SHA-1 that matters: 1 rotated by the word.
  for (int i = 16; i < 80; ++i) w[i] = RotateLeft(1, w[i - 16] ^ w[i - 8] ^ w[i - 14] ^ w[i - 3]);

  uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int i = 0; i < 80; ++i) {
    uint32_t mixed, constant;
    if (i < 20) {
      mixed = (b & c) | (~b & d);
      constant = 0x5A827999;
    } else if (i < 40) {
      mixed = b ^ c ^ d;
      constant = 0x6ED9EBA1;
    } else if (i < 60) {
      // Majority: a bit is set when at least two of b, c and d have it.
      mixed = (b & c) | (b & d) | (c & d);
      constant = 0x8F1BBCDC;
    } else {
      mixed = b ^ c ^ d;
      constant = 0xCA62C1D6;
    }
    const uint32_t next = RotateLeft(a, 5) + mixed + e + constant + w[i];
    // Shifted from the far end, so that each variable takes its neighbour's old value.
    e = d;
    d = c;
    c = RotateLeft(b, 30);
    b = a;
    a = next;
  }
  // Added to the old state, not stored over it, so the digest depends on every block and their
  // order.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  WipeSecret(w, sizeof w);  // the schedule holds the message: a password, a hash
}

void PutLittleEndian(uint32_t value, uint8_t* out) {
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(value >> (8 * i));
}

}  // namespace

Digest Xsha1(const void* data, size_t length) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  uint32_t state[5];
  memcpy(state, kInitialState, sizeof state);
  // 70 bytes make two blocks, the second with 6 bytes of data and 58 zeros. Empty input makes
  // none, and the digest is then the initial state.
  for (size_t offset = 0; offset < length; offset += kBlockSize) {
    uint8_t block[kBlockSize] = {};
    const size_t taken = length - offset < kBlockSize ? length - offset : kBlockSize;
    memcpy(block, bytes + offset, taken);
    MixBlock(block, state);
    WipeSecret(block, sizeof block);
  }
  Digest digest;
  for (int i = 0; i < 5; ++i) PutLittleEndian(state[i], digest.data() + 4 * i);
  WipeSecret(state, sizeof state);
  return digest;
}

Digest PasswordHash(std::string_view password) {
  // A private copy, since the caller's view is read-only; it is wiped below once hashed.
  std::string lower(password);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  const Digest hash = Xsha1(lower.data(), lower.size());
  WipeSecret(lower.data(), lower.size());
  return hash;
}

Digest LogonProof(uint32_t clientToken, uint32_t serverToken, const Digest& passwordHash) {
  // 28 bytes, thus a single block: client token at 0, server token at 4, hash at 8. Swapping the
  // tokens changes the proof.
  uint8_t input[8 + sizeof(Digest)];
  PutLittleEndian(clientToken, input);
  PutLittleEndian(serverToken, input + 4);
  memcpy(input + 8, passwordHash.data(), passwordHash.size());
  const Digest proof = Xsha1(input, sizeof input);
  WipeSecret(input, sizeof input);
  return proof;
}

void WipeSecret(void* data, size_t size) {
#ifdef _WIN32
  SecureZeroMemory(data, size);
#else
  explicit_bzero(data, size);
#endif
}

}  // namespace bnet
