// Bodies of the chat packets, built and read with their exact layouts: what
// a server sends a chat client, and what clients read of it.
#pragma once

#include <stdint.h>

#include <string>

#include "protocol.h"

namespace bnet {

// Chat event: the six words, then the user name and the text.
std::string ChatEvent(uint32_t type, const std::string& user, const std::string& text,
                      uint32_t flags = 0, uint32_t ping = 0);

// The parts of a chat event that clients read.
struct ChatEventFields {
  uint32_t type = 0;
  std::string user;
  std::string text;
};

// False when the body is not a whole chat event.
bool ReadChatEvent(const std::string& body, ChatEventFields* event);
// The same event, read from `body`, with another text.
std::string ChatEventWithText(const std::string& body, const ChatEventFields& event,
                              const std::string& text);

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

// What a Battle.net server does to the text of an emote or a whisper before
// passing it on: runs of blanks become one blank, and the ends are trimmed.
std::string FoldBlanks(const std::string& text);

}  // namespace bnet
