/*
 * Builds and reads packet bodies field by field: 32-bit words first, then texts. PacketWriter and
 * PacketReader do the encoding, so the order of the chained calls is the layout, and changing it
 * changes the packet.
 */
#include "chat_packets.h"

#include "wire.h"

namespace bnet {

namespace {

constexpr uint32_t kDefunct = 0x0DF0ADBA;  // account number and authority, no longer used

}  // namespace

std::string ChatEvent(uint32_t type, const std::string& user, const std::string& text,
                      uint32_t flags, uint32_t ping) {
  PacketWriter body;
  body.Word(type).Word(flags).Word(ping).Word(0).Word(kDefunct).Word(kDefunct);
  static_assert(kChatEventWords == 6, "the six words written above");
  return body.Text(user).Text(text).body();
}

bool ReadChatEvent(const std::string& body, ChatEventFields* event) {
  PacketReader reader(body);
  // Skips the five words after the type, 4 * (6 - 1) = 20 bytes, to reach the user name.
  return reader.Word(&event->type) && reader.Skip(4 * (kChatEventWords - 1)) &&
         reader.Text(&event->user) && reader.Text(&event->text);
}

std::string ChatEventWithText(const std::string& body, const ChatEventFields& event,
                              const std::string& text) {
  // Copies the leading words unchanged, so flags and ping survive although ChatEventFields does
  // not hold them.
  return body.substr(0, kChatEventNameOffset) + PacketWriter().Text(event.user).Text(text).body();
}

std::string EnterChat(const std::string& uniqueName, const std::string& account) {
  return PacketWriter().Text(uniqueName).Text("").Text(account).body();
}

std::string Ping(uint32_t cookie) { return PacketWriter().Word(cookie).body(); }

bool DecodeProfileWrite(const std::string& body, ProfileWrite* out) {
  PacketReader reader(body);
  uint32_t accounts = 0, keyCount = 0;
  std::string keys[2], values[2];
  if (!reader.Word(&accounts) || !reader.Word(&keyCount) || accounts != 1 || keyCount != 2 ||
      !reader.Text(&out->account))
    return false;
  // Both keys come before both values. These reads go unchecked here; the ok() below answers for
  // them all, and AtEnd() refuses extra bytes.
  for (std::string& key : keys) reader.Text(&key);
  for (std::string& value : values) reader.Text(&value);
  if (!reader.ok() || !reader.AtEnd() || keys[0] != "profile\\location" ||
      keys[1] != "profile\\description")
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
    // A blank is written only once another character follows, which drops blanks at both ends: "
    // a  b " becomes "a b".
    if (blank && !folded.empty()) folded.push_back(' ');
    blank = false;
    folded.push_back(c);
  }
  return folded;
}

}  // namespace bnet
