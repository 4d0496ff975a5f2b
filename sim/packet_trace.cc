/*
 * Describes a packet from the server in one line for the trace. DescribeServerPacket picks the
 * layout by packet id and reads the body with WordAt and TextAt, which tolerate a body that ends
 * early. An id without a layout here still gets its number and its size.
 */
#include "packet_trace.h"

#include <stdio.h>

#include "bnet/chat_packets.h"

namespace {

constexpr size_t kChatEventUserOffset = 24;  // after six 32-bit words

// Lowest byte first; bytes beyond the end count as 0, so a body of just 05 01 gives 261.
uint32_t WordAt(const std::string& body, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4 && at + i < body.size(); ++i)
    value |= uint32_t(uint8_t(body[at + i])) << (8 * i);
  return value;
}

// The NUL-terminated text at `at`, moving `at` past it.
std::string TextAt(const std::string& body, size_t& at) {
  // After a text without its NUL, at lies one past the body's size, where find and substr must not
  // start; later texts then read as empty.
  if (at >= body.size()) return "";
  size_t end = body.find('\0', at);
  if (end == std::string::npos) end = body.size();
  const std::string text = body.substr(at, end - at);
  at = end + 1;
  return text;
}

const char* EventName(uint32_t type) {
  switch (type) {
    case bnet::kShowUser:
      return "user in channel";
    case bnet::kJoin:
      return "join";
    case bnet::kLeave:
      return "leave";
    case bnet::kWhisper:
      return "whisper";
    case bnet::kTalk:
      return "talk";
    case bnet::kChannel:
      return "channel";
    case bnet::kWhisperSent:
      return "whisper sent";
    case bnet::kInfo:
      return "info";
    case bnet::kError:
      return "error";
    case bnet::kEmote:
      return "emote";
    default:
      return "unknown";
  }
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string DescribeServerPacket(uint32_t id, const std::string& body) {
  std::string what;
  size_t at = 0;
  switch (id) {
    case bnet::kEnterChat: {
      const std::string unique = TextAt(body, at);
      // Read only to move at on to the account name.
      TextAt(body, at);  // statstring
      what = "enter chat as " + Quoted(unique) + ", account " + Quoted(TextAt(body, at));
      break;
    }
    case bnet::kPing:
      what = "ping, cookie " + std::to_string(WordAt(body, 0));
      break;
    case bnet::kChatEvent: {
      const uint32_t type = WordAt(body, 0);
      at = kChatEventUserOffset;
      // Read in its own statement: two TextAt calls within one chain of + could run in either
      // order and swap user and text.
      const std::string user = TextAt(body, at);
      what = "chat event " + std::to_string(type) + " (" + EventName(type) + ") user " +
             Quoted(user) + " text " + Quoted(TextAt(body, at));
      break;
    }
  }
  return "server -> plug-in " + PacketId(id) + (what.empty() ? "" : " " + what) + ", " +
         std::to_string(body.size()) + " bytes";
}

std::string PacketId(uint32_t id) {
  char text[16];
  // At least two digits, so 5 gives 0x05; the longest result, 0xFFFFFFFF, fits the buffer.
  snprintf(text, sizeof text, "0x%02X", unsigned(id));
  return text;
}
