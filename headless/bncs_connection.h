// A client's TCP connection to a Battle.net chat server: connects, sends the
// protocol byte, then sends and receives whole packets.
#pragma once

#include <stdint.h>

#include <string>

#include "bncs_packet.h"

namespace bncs {

class Connection {
 public:
  Connection() = default;
  ~Connection() { Close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects within `timeoutMs` and announces the game protocol.
  bool Open(const std::string& host, uint16_t port, int timeoutMs);
  void Close();
  bool open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Why the connection failed or ended, for the console.
  const std::string& error() const { return error_; }

  bool Send(uint8_t id, const std::string& body);

  // Reads what has arrived; call when the socket is readable. False when the
  // connection is gone (then closed).
  bool ReadAvailable();

  // The next whole packet read so far; false when none is complete yet.
  bool NextPacket(Packet* packet);

  // Waits up to `timeoutMs` for the next packet; false on time-out or loss.
  bool WaitPacket(Packet* packet, int timeoutMs);

 private:
  bool Fail(const std::string& why);

  int fd_ = -1;
  FrameParser parser_;
  std::string error_;
};

}  // namespace bncs
