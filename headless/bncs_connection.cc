#include "bncs_connection.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace bncs {

namespace {

constexpr size_t kReadChunk = 4096;

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Connects one resolved address, giving up after `timeoutMs`; -1 on failure.
int ConnectWithin(const addrinfo* address, int timeoutMs, std::string* why) {
  const int fd =
      socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
  if (fd < 0) {
    *why = strerror(errno);
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int result = connect(fd, address->ai_addr, address->ai_addrlen);
  if (result < 0 && errno == EINPROGRESS) {
    pollfd waiting = {fd, POLLOUT, 0};
    if (poll(&waiting, 1, timeoutMs) == 1) {
      int error = 0;
      socklen_t size = sizeof error;
      getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
      errno = error;
      result = error ? -1 : 0;
    } else {
      errno = ETIMEDOUT;
    }
  }
  if (result < 0) {
    *why = strerror(errno);
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, flags);
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  return fd;
}

}  // namespace

bool Connection::Open(const std::string& host, uint16_t port, int timeoutMs) {
  Close();
  parser_ = FrameParser();
  addrinfo hints = {};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* addresses = nullptr;
  const std::string service = std::to_string(port);
  const int resolved = getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses);
  if (resolved != 0) return Fail("cannot resolve " + host + ": " + gai_strerror(resolved));
  std::string why;
  for (const addrinfo* address = addresses; address && fd_ < 0; address = address->ai_next)
    fd_ = ConnectWithin(address, timeoutMs, &why);
  freeaddrinfo(addresses);
  if (fd_ < 0) return Fail("cannot connect to " + host + ":" + service + ": " + why);
  const char protocol = char(kProtocolByte);
  if (send(fd_, &protocol, 1, MSG_NOSIGNAL) != 1)
    return Fail(std::string("send: ") + strerror(errno));
  return true;
}

void Connection::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool Connection::Fail(const std::string& why) {
  error_ = why;
  Close();
  return false;
}

bool Connection::Send(uint8_t id, const std::string& body) {
  if (fd_ < 0) return false;
  const std::string packet = Frame(id, body);
  for (size_t sent = 0; sent < packet.size();) {
    const ssize_t n = send(fd_, packet.data() + sent, packet.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(std::string("send: ") + strerror(errno));
    sent += size_t(n);
  }
  return true;
}

bool Connection::ReadAvailable() {
  if (fd_ < 0) return false;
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

bool Connection::NextPacket(Packet* packet) {
  switch (parser_.Next(packet)) {
    case FrameParser::Result::kPacket:
      return true;
    case FrameParser::Result::kMalformed:
      Fail("the server sent a malformed packet");
      return false;
    case FrameParser::Result::kNone:
      return false;
  }
  return false;
}

bool Connection::WaitPacket(Packet* packet, int timeoutMs) {
  const int64_t deadline = SteadyMs() + timeoutMs;
  while (!NextPacket(packet)) {
    const int64_t left = deadline - SteadyMs();
    if (fd_ < 0) return false;
    if (left <= 0) return Fail("the server did not answer in time");
    pollfd readable = {fd_, POLLIN, 0};
    if (poll(&readable, 1, int(left)) > 0 && !ReadAvailable()) return false;
  }
  return true;
}

}  // namespace bncs
