/*
 * Carries framed packets over one non-blocking TCP socket. BeginConnect opens it, and
 * FinishConnect, run at once or when the socket turns writable, queues the protocol byte ahead of
 * everything else. After that Send appends to a single buffer that Flush empties from the front,
 * while ReadAvailable feeds the parser and NextPacket takes whole packets out of it. Errors on the
 * socket end in Fail, which keeps the reason and closes.
 */
#include "bncs_connection.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "steady_clock.h"

namespace headless {

namespace {

constexpr size_t kReadChunk = 16384;

}  // namespace

Connection::Connection(int64_t writeStallMs)
    : writeStallMs_(writeStallMs), unsent_(new char[kMaxUnsent]) {}

bool Connection::BeginConnect(const addrinfo& address) {
  Close();
  // A fresh parser, or half a packet left from an earlier connection would be joined to the new
  // stream.
  parser_ = bnet::FrameParser();
  fd_ = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
               address.ai_protocol);
  if (fd_ < 0) return Fail(strerror(errno));
  const int on = 1;
  setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &kSocketSendBuffer, sizeof kSocketSendBuffer);
  connecting_ = true;
  if (connect(fd_, address.ai_addr, address.ai_addrlen) == 0) return FinishConnect();
  return errno == EINPROGRESS || Fail(strerror(errno));
}

bool Connection::FinishConnect() {
  int error = 0;
  socklen_t size = sizeof error;
  // Writable only means that the connect has ended; SO_ERROR tells whether it succeeded.
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  if (error != 0) return Fail(strerror(error));
  connecting_ = false;
  const char protocol = char(bnet::kProtocolByte);
  memcpy(unsent_.get(), &protocol, 1);
  unsentBytes_ = 1;
  lastWrittenMs_ = SteadyMs();
  return Flush();
}

void Connection::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  connecting_ = false;
  // Must run before the count is zeroed, since the count says how much to wipe.
  explicit_bzero(unsent_.get(), unsentBytes_);
  unsentBytes_ = 0;
}

bool Connection::Fail(const std::string& why) {
  error_ = why;
  Close();
  return false;
}

short Connection::events() const {
  if (connecting_) return POLLOUT;
  // POLLOUT only while bytes wait: an idle socket is nearly always writable and would wake the
  // caller's loop without end.
  return short(POLLIN | (unsentBytes_ > 0 ? POLLOUT : 0));
}

bool Connection::Send(uint8_t id, const std::string& body) {
  if (fd_ < 0 || connecting_) return false;
  const size_t length = bnet::kHeaderSize + body.size();
  // The count never exceeds kMaxUnsent, so the subtraction cannot wrap. With 65000 bytes waiting,
  // 536 are free, header included.
  if (length > kMaxUnsent - unsentBytes_)
    return Fail("the server reads nothing: " + std::to_string(unsentBytes_) +
                " bytes wait to be sent, and the host holds no more than " +
                std::to_string(kMaxUnsent));
  // The stall clock starts with the first waiting byte; otherwise a long idle spell would count as
  // a stall.
  if (unsentBytes_ == 0) lastWrittenMs_ = SteadyMs();
  char* at = unsent_.get() + unsentBytes_;
  // The length counts the header too and goes low byte first: 260 is sent as 04 01.
  const char header[bnet::kHeaderSize] = {char(0xFF), char(id), char(length & 0xFF),
                                          char(length >> 8 & 0xFF)};
  memcpy(at, header, bnet::kHeaderSize);
  memcpy(at + bnet::kHeaderSize, body.data(), body.size());
  unsentBytes_ += length;
  return Flush();
}

bool Connection::Flush() {
  if (fd_ < 0) return false;
  while (unsentBytes_ > 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the process.
    const ssize_t n = send(fd_, unsent_.get(), unsentBytes_, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n <= 0) return Fail(std::string("send: ") + strerror(errno));
    const size_t left = unsentBytes_ - size_t(n);
    // With 10 bytes waiting and 4 taken, 6 move to the front and the 4 behind them are wiped.
    memmove(unsent_.get(), unsent_.get() + n, left);
    explicit_bzero(unsent_.get() + left, size_t(n));
    unsentBytes_ = left;
    lastWrittenMs_ = SteadyMs();
  }
  return true;
}

std::optional<int64_t> Connection::WriteStallAtMs() const {
  if (fd_ < 0 || connecting_ || unsentBytes_ == 0) return std::nullopt;
  return lastWrittenMs_ + writeStallMs_;
}

void Connection::CheckWriting() {
  const std::optional<int64_t> stallAt = WriteStallAtMs();
  if (!stallAt || SteadyMs() < *stallAt) return;
  Fail("the server has read nothing for " + std::to_string(writeStallMs_ / 1000) + " s (" +
       std::to_string(unsentBytes_) + " bytes wait to be sent)");
}

bool Connection::ReadAvailable() {
  if (fd_ < 0 || connecting_) return fd_ >= 0;
  char chunk[kReadChunk];
  const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
  if (n == 0) return Fail("the server closed the connection");
  if (n < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
    return Fail(std::string("recv: ") + strerror(errno));
  }
  parser_.Append(chunk, size_t(n));
  return true;
}

bool Connection::NextPacket(bnet::Packet* packet) {
  switch (parser_.Next(packet)) {
    case bnet::FrameParser::Result::kPacket:
      return true;
    case bnet::FrameParser::Result::kMalformed:
      Fail("the server sent " + parser_.Fault());
      return false;
    case bnet::FrameParser::Result::kNone:
      return false;
  }
  return false;
}

}  // namespace headless
