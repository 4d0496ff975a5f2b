// A client's TCP connection to a Battle.net chat server, non-blocking from
// the connect to the close, so that a server that stops answering or
// reading never holds up the caller's loop: the caller waits on fd() for
// events(), then hands the connection what came. Packets go out through a
// bounded buffer of unsent bytes, written whenever the socket takes them;
// when nothing of it could be written for a while, the server is taken to
// have stopped reading and the connection is dropped.
#pragma once

#include <netdb.h>
#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <optional>
#include <string>

#include "bnet/wire.h"

namespace headless {

class Connection {
 public:
  // Far more than the host ever has in flight: its chat is paced by the
  // flood quota, and the plug-in's packets are small and rare.
  static constexpr size_t kMaxUnsent = 64 * 1024;
  // The socket's own buffer, kept small: a server that stops reading shows
  // as unsent bytes here after a little of the host's traffic, not after
  // the megabytes the system would let a socket hold.
  static constexpr int kSocketSendBuffer = 16 * 1024;
  static constexpr int64_t kDefaultWriteStallMs = 60000;

  explicit Connection(int64_t writeStallMs = kDefaultWriteStallMs);
  ~Connection() { Close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Starts connecting to `address`; false (and closed) when it cannot even
  // start. The connect ends when fd() becomes writable: then FinishConnect.
  bool BeginConnect(const addrinfo& address);
  // True once connected, with the protocol byte on its way.
  bool FinishConnect();
  void Close();
  // Closes the connection with `why` as its error.
  bool Fail(const std::string& why);

  bool open() const { return fd_ >= 0; }
  bool connecting() const { return connecting_; }
  int fd() const { return fd_; }
  // What to wait for on fd(): the connect, or what comes and room for what waits.
  short events() const;

  // Why the connection failed or ended, for the console.
  const std::string& error() const { return error_; }

  // Queues a packet and writes what the socket takes at once; false when
  // the connection is gone, or closed because kMaxUnsent bytes would wait.
  bool Send(uint8_t id, const std::string& body);
  // Writes what waits; call when fd() is writable. False when the connection failed.
  bool Flush();
  // Closes the connection when bytes have waited the stall bound without
  // one written. When that will be, on the steady clock in ms, while bytes wait.
  void CheckWriting();
  std::optional<int64_t> WriteStallAtMs() const;
  size_t unsent() const { return unsentBytes_; }

  // Reads what has arrived; call when fd() is readable. False when the
  // connection is gone (then closed).
  bool ReadAvailable();
  // The next whole packet read so far; false when none is complete yet (or
  // the stream is broken: then closed, with error() naming the fault).
  bool NextPacket(bnet::Packet* packet);
  // Bytes read of a packet not yet complete, as a time-out tells it.
  size_t partialBytes() const { return parser_.buffered(); }

 private:
  const int64_t writeStallMs_;
  int fd_ = -1;
  bool connecting_ = false;
  bnet::FrameParser parser_;
  // One fixed buffer, wiped as it is written: no copy of a packet (a login
  // carries the password's hash) outlives its sending.
  std::unique_ptr<char[]> unsent_;
  size_t unsentBytes_ = 0;
  int64_t lastWrittenMs_ = 0;  // or when the first of the waiting bytes came
  std::string error_;
};

}  // namespace headless
