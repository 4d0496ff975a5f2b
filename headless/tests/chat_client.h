// A second chat client for the tests, speaking the same protocol as the
// host: it logs in, joins a channel, talks, and keeps every chat event the
// server sends it.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "bncs_connection.h"
#include "bnet/chat_packets.h"
#include "bnet/wire.h"
#include "login.h"

class ChatClient {
 public:
  // Connects to the test server on loopback and logs in.
  headless::LoginResult LogIn(uint16_t port, const std::string& account,
                              const std::string& password, bool create);
  bool Join(const std::string& channel);
  bool Say(const std::string& line);
  bool Send(uint8_t id, const std::string& body) { return connection_.Send(id, body); }

  int fd() const { return connection_.fd(); }
  bool open() const { return connection_.open(); }
  // Reads what has arrived; chat events are kept, everything else in packets().
  void ReadAvailable();

  const std::vector<bnet::ChatEventFields>& events() const { return events_; }
  const std::vector<bnet::Packet>& packets() const { return packets_; }
  // Events of `type` from `user`.
  std::vector<std::string> TextsFrom(uint32_t type, const std::string& user) const;

 private:
  // Runs the login to its end, waiting for each step; false when the
  // connection failed or the time ran out first.
  headless::LoginResult WaitForLogin(const headless::Credentials& credentials);

  headless::Connection connection_;
  std::string account_;
  std::vector<bnet::ChatEventFields> events_;
  std::vector<bnet::Packet> packets_;
};
