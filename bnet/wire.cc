/*
 * Converts between packet fields and the bytes of the stream, in both directions. Outgoing fields
 * pile up in a PacketWriter, and Frame puts the header before the finished body. Incoming bytes
 * wait in a FrameParser until Next can cut a whole packet off the front, and a PacketReader then
 * takes its body apart in the order it was written. The reader remembers a failure, so a caller
 * may chain reads and test ok() once.
 */
#include "wire.h"

#include <assert.h>
#include <stdio.h>
#include <string.h>

namespace bnet {

namespace {

constexpr uint8_t kPacketMark = 0xFF;

// Needs four buffered bytes. The casts keep a byte of 0x80 or more from being sign-extended into
// the higher bits; bytes 30 01 give 0x0130, or 304.
uint32_t LengthAt(const std::string& buffer) {
  return uint32_t(uint8_t(buffer[2])) | uint32_t(uint8_t(buffer[3])) << 8;
}

}  // namespace

std::string PacketName(uint8_t id) {
  static constexpr struct {
    uint8_t id;
    const char* name;
  } kNames[] = {{kNull, "SID_NULL"},
                {kEnterChat, "SID_ENTERCHAT"},
                {kJoinChannel, "SID_JOINCHANNEL"},
                {kChatCommand, "SID_CHATCOMMAND"},
                {kChatEvent, "SID_CHATEVENT"},
                {kPing, "SID_PING"},
                {kWriteUserData, "SID_WRITEUSERDATA"},
                {kLogonResponse2, "SID_LOGONRESPONSE2"},
                {kCreateAccount2, "SID_CREATEACCOUNT2"},
                {kAuthInfo, "SID_AUTH_INFO"},
                {kAuthCheck, "SID_AUTH_CHECK"}};
  char number[8];
  snprintf(number, sizeof number, "0x%02X", unsigned(id));
  for (const auto& known : kNames)
    if (known.id == id) return number + std::string(" (") + known.name + ")";
  return number;
}

std::string Frame(uint8_t id, const std::string& body) {
  const size_t length = kHeaderSize + body.size();
  assert(length <= kLargestPacket);  // every body we build is bounded far below
  std::string packet;
  packet.reserve(length);
  packet.push_back(char(kPacketMark));
  packet.push_back(char(id));
  // Low byte first: a 300-byte body makes a length of 304, sent as 30 01.
  packet.push_back(char(length & 0xFF));
  packet.push_back(char(length >> 8 & 0xFF));
  return packet + body;
}

PacketWriter& PacketWriter::Word(uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) body_.push_back(char(value >> shift & 0xFF));
  return *this;
}

PacketWriter& PacketWriter::Text(const std::string& text) {
  body_ += text;
  body_.push_back('\0');
  return *this;
}

PacketWriter& PacketWriter::Hash(const Digest& digest) {
  body_.append(reinterpret_cast<const char*>(digest.data()), digest.size());
  return *this;
}

// Zeroes the bytes in place and keeps the size; a packet that Frame built from the body is a
// separate copy.
void PacketWriter::Wipe() { WipeSecret(body_.data(), body_.size()); }

bool PacketReader::Word(uint32_t* value) {
  // at_ never passes the end, so the subtraction cannot wrap.
  if (!ok_ || body_.size() - at_ < 4) return ok_ = false;
  *value = 0;
  for (int i = 3; i >= 0; --i) *value = *value << 8 | uint8_t(body_[at_ + i]);
  at_ += 4;
  return true;
}

bool PacketReader::Text(std::string* text) {
  // A text without its NUL fails, while a NUL right at at_ gives an empty text and uses up one
  // byte.
  const size_t end = ok_ ? body_.find('\0', at_) : std::string::npos;
  if (end == std::string::npos) return ok_ = false;
  text->assign(body_, at_, end - at_);
  at_ = end + 1;
  return true;
}

bool PacketReader::Hash(Digest* digest) {
  if (!ok_ || body_.size() - at_ < digest->size()) return ok_ = false;
  for (uint8_t& byte : *digest) byte = uint8_t(body_[at_++]);
  return true;
}

bool PacketReader::Skip(size_t bytes) {
  if (!ok_ || body_.size() - at_ < bytes) return ok_ = false;
  at_ += bytes;
  return true;
}

FrameParser::Result FrameParser::Next(Packet* out) {
  if (buffer_.empty()) return Result::kNone;
  // Tested before the header is complete, so a wrong first byte is reported at once. Neither kNone
  // nor kMalformed removes anything, which leaves Fault the bytes to describe.
  if (uint8_t(buffer_[0]) != kPacketMark) return Result::kMalformed;
  if (buffer_.size() < kHeaderSize) return Result::kNone;
  const size_t length = LengthAt(buffer_);
  // A length below 4 would wrap the body size below, and a length of 0 would erase nothing.
  if (length < kHeaderSize || length > largest_) return Result::kMalformed;
  if (buffer_.size() < length) return Result::kNone;
  out->id = uint8_t(buffer_[1]);
  out->body.assign(buffer_, kHeaderSize, length - kHeaderSize);
  // The next packet now starts at index 0; one Append may bring several, so callers repeat Next
  // until it stops returning kPacket.
  buffer_.erase(0, length);
  return Result::kPacket;
}

std::string FrameParser::Fault() const {
  char fault[96];
  if (buffer_.empty()) return "";
  if (uint8_t(buffer_[0]) != kPacketMark)
    snprintf(fault, sizeof fault, "a byte 0x%02X where a packet starts (0xFF)",
             unsigned(uint8_t(buffer_[0])));
  else
    snprintf(fault, sizeof fault, "a packet %s that gives its length as %u bytes",
             PacketName(uint8_t(buffer_[1])).c_str(), unsigned(LengthAt(buffer_)));
  return fault;
}

}  // namespace bnet
