// The Battle.net chat protocol on the wire: after the protocol byte, every
// packet is FF, its id, its length (16-bit little-endian, header included)
// and its body. Bodies are built and read field by field.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "protocol.h"
#include "xsha1.h"

namespace bnet {

constexpr uint8_t kProtocolByte = 0x01;  // the game protocol
constexpr size_t kHeaderSize = 4;
constexpr size_t kLargestPacket = 0xFFFF;
constexpr size_t kServerPacketLimit = 3072;  // measured: a larger packet ends the connection

struct Packet {
  uint8_t id = 0;
  std::string body;
};

// "0x50 (SID_AUTH_INFO)", as the console names a packet.
std::string PacketName(uint8_t id);

// The header and body of one packet, ready to send.
std::string Frame(uint8_t id, const std::string& body);

// Builds a body field by field.
class PacketWriter {
 public:
  // Room for `capacity` bytes from the start: a body that never grows leaves
  // no copy of itself behind, so Wipe leaves none at all.
  explicit PacketWriter(size_t capacity = 0) { body_.reserve(capacity); }
  PacketWriter& Word(uint32_t value);           // little-endian
  PacketWriter& Text(const std::string& text);  // NUL-terminated
  PacketWriter& Hash(const Digest& digest);
  const std::string& body() const { return body_; }
  void Wipe();

 private:
  std::string body_;
};

// Reads a body field by field; a field that runs past the end fails, and so
// does every read after it.
class PacketReader {
 public:
  explicit PacketReader(const std::string& body) : body_(body) {}
  bool Word(uint32_t* value);
  bool Text(std::string* text);
  bool Hash(Digest* digest);
  bool Skip(size_t bytes);
  bool ok() const { return ok_; }
  bool AtEnd() const { return at_ == body_.size(); }

 private:
  const std::string& body_;
  size_t at_ = 0;
  bool ok_ = true;
};

// Cuts a byte stream into packets.
class FrameParser {
 public:
  enum class Result { kNone, kPacket, kMalformed };

  explicit FrameParser(size_t largestPacket = kLargestPacket) : largest_(largestPacket) {}
  void Append(const char* bytes, size_t count) { buffer_.append(bytes, count); }
  // kMalformed when the stream holds no valid header or a packet larger than
  // allowed; the stream cannot be read on after that.
  Result Next(Packet* out);
  // What was wrong, after kMalformed.
  std::string Fault() const;
  // Bytes of a packet not yet complete.
  size_t buffered() const { return buffer_.size(); }

 private:
  size_t largest_;
  std::string buffer_;
};

}  // namespace bnet
