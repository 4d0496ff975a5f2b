/*
 * Builds packet bodies by appending little-endian words and NUL-terminated texts to a string, and
 * decodes a profile write by walking the same layout with a moving offset. No state is kept
 * between calls.
 */
#include "bnet_packets.h"

namespace bnet {

namespace {

// Low byte first: 0x0F becomes 0F 00 00 00.
void PutWord(std::string& body, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) body.push_back(char(value >> shift & 0xFF));
}

void PutText(std::string& body, const std::string& text) {
  body += text;
  body.push_back('\0');
}

// Does not check bounds, so the caller must know that four bytes follow `at`. The cast to uint8_t
// keeps a byte above 0x7F from being sign-extended.
uint32_t GetWord(const std::string& body, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | uint8_t(body[at + i]);
  return value;
}

// Reads a NUL-terminated text at `at`; false when it does not end in the body.
bool GetText(const std::string& body, size_t& at, std::string* text) {
  const size_t end = body.find('\0', at);
  if (end == std::string::npos) return false;
  *text = body.substr(at, end - at);
  // Steps past the NUL, so that the next call reads the next text.
  at = end + 1;
  return true;
}

}  // namespace

std::string ChatEvent(uint32_t type, const std::string& user, const std::string& text,
                      uint32_t flags, uint32_t ping) {
  std::string body;
  PutWord(body, type);
  PutWord(body, flags);
  PutWord(body, ping);
  PutWord(body, 0);           // IP address, defunct
  PutWord(body, 0x0DF0ADBA);  // account number, defunct
  PutWord(body, 0x0DF0ADBA);  // registration authority, defunct
  PutText(body, user);
  PutText(body, text);
  return body;
}

std::string EnterChat(const std::string& uniqueName, const std::string& account) {
  std::string body;
  PutText(body, uniqueName);
  // Even an empty statstring needs its NUL, or the account would be read in its place.
  PutText(body, "");
  PutText(body, account);
  return body;
}

std::string Ping(uint32_t cookie) {
  std::string body;
  PutWord(body, cookie);
  return body;
}

bool DecodeProfileWrite(const std::string& body, ProfileWrite* out) {
  // The size is tested first because GetWord does not check it. The words must say one account and
  // two keys.
  if (body.size() < 8 || GetWord(body, 0) != 1 || GetWord(body, 4) != 2) return false;
  size_t at = 8;
  std::string keys[2], values[2];
  if (!GetText(body, at, &out->account)) return false;
  for (std::string& key : keys)
    if (!GetText(body, at, &key)) return false;
  for (std::string& value : values)
    if (!GetText(body, at, &value)) return false;
  // Bytes left over after the last value also make the body invalid.
  if (at != body.size() || keys[0] != "profile\\location" || keys[1] != "profile\\description")
    return false;
  out->location = values[0];
  out->description = values[1];
  return true;
}

std::string FoldBlanks(const std::string& text) {
  std::string folded;
  bool blank = false;
  for (char c : text) {
    if (IsBlank(c)) {
      blank = true;
      continue;
    }
    // A blank is written only once another character follows, which drops those at the end: "  a
    // b " becomes "a b".
    if (blank && !folded.empty()) folded.push_back(' ');
    blank = false;
    folded.push_back(c);
  }
  return folded;
}

}  // namespace bnet
