// Bodies of the Battle.net packets a server sends to a chat client, built
// with their exact layouts, for the hosts that play the server's part.
#pragma once

#include <stdint.h>

#include <string>

#include "data/text.h"

namespace bnet {

constexpr uint32_t kEnterChat = 0x0A;
constexpr uint32_t kChatEvent = 0x0F;
constexpr uint32_t kPing = 0x25;
constexpr uint32_t kWriteProfile = 0x27;

enum ChatEventType : uint32_t {
  kShowUser = 1,
  kJoin = 2,
  kLeave = 3,
  kWhisper = 4,
  kTalk = 5,
  kChannel = 7,
  kWhisperSent = 10,
  kInfo = 18,
  kError = 19,
  kEmote = 23,
};

// Chat event: type, flags, ping, IP, account number, registration authority
// (six 32-bit words), then the user name and the text, each NUL-terminated.
std::string ChatEvent(uint32_t type, const std::string& user, const std::string& text,
                      uint32_t flags = 0, uint32_t ping = 0);

// Enter-chat reply: unique name, statstring and account name.
std::string EnterChat(const std::string& uniqueName, const std::string& account);

// Ping: one 32-bit cookie.
std::string Ping(uint32_t cookie);

// A decoded profile write: accounts, keys and values.
struct ProfileWrite {
  std::string account;
  std::string location;
  std::string description;
};

// Decodes a 0x27 body of one account and the two keys the plug-in writes;
// false when the body is not laid out that way.
bool DecodeProfileWrite(const std::string& body, ProfileWrite* out);

// A blank as the server's word splitting sees it (a C++ stream's white
// space): the plug-in's own rule, so the echo it waits for is the echo sent.
inline bool IsBlank(char c) { return IsScanSpace(c); }

// What a Battle.net server does to the text of an emote or a whisper before
// passing it on: runs of blanks become one blank, and the ends are trimmed.
std::string FoldBlanks(const std::string& text);

}  // namespace bnet
