// The connection's bounded buffer of unsent bytes, against a peer that
// accepts nothing and reads nothing.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bncs_connection.h"

namespace {

// A listening socket on loopback; its queue completes the connect.
class SilentPeer {
 public:
  SilentPeer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, 1);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~SilentPeer() { close(fd_); }
  uint16_t port() const { return port_; }

 private:
  int fd_;
  uint16_t port_ = 0;
};

bool ConnectTo(uint16_t port, headless::Connection* connection) {
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* loopback = nullptr;
  if (getaddrinfo("127.0.0.1", std::to_string(port).c_str(), &hints, &loopback) != 0) return false;
  bool connected = connection->BeginConnect(*loopback);
  freeaddrinfo(loopback);
  while (connected && connection->connecting()) {
    pollfd watched = {connection->fd(), connection->events(), 0};
    connected = poll(&watched, 1, 5000) == 1 && connection->FinishConnect();
  }
  return connected;
}

// Packets go on while they fit beside what waits; the first that would
// pass the bound closes the connection, saying so.
TEST(ConnectionTest, AServerThatReadsNothingIsDroppedWhenThePacketWouldPassTheBound) {
  SilentPeer peer;
  headless::Connection connection;
  ASSERT_TRUE(ConnectTo(peer.port(), &connection));
  const std::string body(1000, 'x');
  size_t waitingBefore = 0;
  int sent = 0;
  while (connection.Send(bnet::kChatCommand, body) && sent < 10000) {
    waitingBefore = connection.unsent();
    ++sent;
  }
  ASSERT_LT(sent, 10000) << "the socket took everything";
  EXPECT_FALSE(connection.open());
  EXPECT_GT(waitingBefore + bnet::kHeaderSize + body.size(), headless::Connection::kMaxUnsent);
  EXPECT_LE(waitingBefore, headless::Connection::kMaxUnsent);
  EXPECT_EQ(connection.error(), "the server reads nothing: " + std::to_string(waitingBefore) +
                                    " bytes wait to be sent, and the host holds no more than " +
                                    std::to_string(headless::Connection::kMaxUnsent));
  EXPECT_EQ(connection.unsent(), 0u);  // wiped and let go with the socket
}

}  // namespace
