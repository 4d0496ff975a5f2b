/*
 * Lets a test act as a chat user, with blocking calls for login on top of the host's own
 * non-blocking connection and login code. LogIn connects to a loopback port and runs the login to
 * its end; Join and Say then send over the same connection, Join under the account name LogIn
 * stored. ReadAvailable sorts what has come into chat events and other packets, and TextsFrom
 * searches the events.
 */
#include "chat_client.h"

#include <netdb.h>
#include <poll.h>

#include <chrono>

#include "bnet/chat_packets.h"
#include "bnet/wire.h"
#include "steady_clock.h"

namespace {

// Connecting and logging in each get a deadline of their own, so LogIn may take twice this long.
constexpr int kTimeoutMs = 10000;

// A blocking wait on a connection that never blocks.
bool WaitOn(const headless::Connection& connection, int64_t deadlineMs) {
  // The deadline is a fixed time, so repeated waits share it. Once it has passed, poll is not
  // called, as a negative timeout would wait without end.
  const int64_t left = deadlineMs - headless::SteadyMs();
  pollfd watched = {connection.fd(), connection.events(), 0};
  return left > 0 && poll(&watched, 1, int(left)) > 0;
}

int64_t DeadlineMs() { return headless::SteadyMs() + kTimeoutMs; }

}  // namespace

headless::LoginResult ChatClient::LogIn(uint16_t port, const std::string& account,
                                        const std::string& password, bool create) {
  account_ = account;
  addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* loopback = nullptr;
  if (getaddrinfo("127.0.0.1", std::to_string(port).c_str(), &hints, &loopback) != 0) return {};
  const int64_t deadline = DeadlineMs();
  bool connected = connection_.BeginConnect(*loopback);
  freeaddrinfo(loopback);
  while (connected && connection_.connecting())
    connected = WaitOn(connection_, deadline) && connection_.FinishConnect();
  if (!connected) return {};
  // The credentials hold a pointer to this hash, which lives until WaitForLogin has returned.
  const bnet::Digest hash = bnet::PasswordHash(password);
  return WaitForLogin({account, &hash, create});
}

headless::LoginResult ChatClient::WaitForLogin(const headless::Credentials& credentials) {
  headless::Login login(credentials, headless::NewClientToken(),
                        [this](uint8_t id, const std::string& body) { return Send(id, body); });
  login.Start();
  const int64_t deadline = DeadlineMs();
  bnet::Packet packet;
  while (!login.done() && connection_.open()) {
    // Packets already received are used up before waiting: poll would not wake for bytes that have
    // left the socket.
    if (connection_.NextPacket(&packet)) {
      login.OnPacket(packet);
    } else if (WaitOn(connection_, deadline)) {
      connection_.Flush();
      connection_.ReadAvailable();
    } else {
      return {};
    }
  }
  return login.done() ? login.result() : headless::LoginResult();
}

bool ChatClient::Join(const std::string& channel) {
  return headless::EnterChat([this](uint8_t id, const std::string& body) { return Send(id, body); },
                             account_, channel);
}

bool ChatClient::Say(const std::string& line) {
  return connection_.Send(bnet::kChatCommand, bnet::PacketWriter().Text(line).body());
}

void ChatClient::ReadAvailable() {
  // Does not wait for anything itself. After a failed flush or read, no packets are taken out.
  if (!connection_.Flush() || !connection_.ReadAvailable()) return;
  bnet::Packet packet;
  while (connection_.NextPacket(&packet)) {
    bnet::ChatEventFields event;
    if (packet.id == bnet::kChatEvent && bnet::ReadChatEvent(packet.body, &event))
      events_.push_back(event);
    else
      packets_.push_back(packet);
  }
}

std::vector<std::string> ChatClient::TextsFrom(uint32_t type, const std::string& user) const {
  std::vector<std::string> texts;
  // In order of arrival, with the user name compared exactly. The events stay stored, so a later
  // call returns the same texts again.
  for (const bnet::ChatEventFields& event : events_)
    if (event.type == type && event.user == user) texts.push_back(event.text);
  return texts;
}
