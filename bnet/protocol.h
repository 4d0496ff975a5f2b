// Facts of the Battle.net chat protocol that every side shares: the packet
// ids, the chat-event types, and what the server takes for a blank. The
// plug-in includes this header too, so it holds nothing but constants and
// needs nothing but the C headers.
#pragma once

#include <stdint.h>

namespace bnet {

// Packet ids.
constexpr uint8_t kNull = 0x00;
constexpr uint8_t kEnterChat = 0x0A;
constexpr uint8_t kJoinChannel = 0x0C;
constexpr uint8_t kChatCommand = 0x0E;
constexpr uint8_t kChatEvent = 0x0F;
constexpr uint8_t kPing = 0x25;
constexpr uint8_t kWriteUserData = 0x27;  // the profile write
constexpr uint8_t kLogonResponse2 = 0x3A;
constexpr uint8_t kCreateAccount2 = 0x3D;
constexpr uint8_t kAuthInfo = 0x50;
constexpr uint8_t kAuthCheck = 0x51;

// The event types of a chat event (0x0F).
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

// A chat event's body: type, flags, ping, IP, account number, registration
// authority (six 32-bit words), then the user name and the text.
constexpr uint32_t kChatEventWords = 6;
constexpr uint32_t kChatEventNameOffset = 4 * kChatEventWords;

// A blank as the server splits words and folds runs of them (a C++
// stream's white space: space, tab, LF, VT, FF, CR), which is also what the
// C library's scanf skips. One rule, so the echo the plug-in waits for is
// the echo the server sends.
inline bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace bnet
