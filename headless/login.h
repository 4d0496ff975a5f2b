// The least login a Battle.net-compatible chat server accepts, as a client:
// SID_AUTH_INFO, SID_AUTH_CHECK with no keys, SID_CREATEACCOUNT2 when asked
// to, and SID_LOGONRESPONSE2 with the XSHA1 proof of the password. It goes
// step by step on the packets its caller hands it, so that the caller keeps
// waiting on its own terms: one deadline for the whole login, stop signals.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>

#include "bnet/wire.h"
#include "bnet/xsha1.h"

namespace headless {

struct Credentials {
  std::string account;
  const bnet::Digest* passwordHash =
      nullptr;          // the owner keeps it; the password itself is not kept
  bool create = false;  // create the account first when it does not exist
};

enum class LoginStatus {
  kLoggedIn,
  kConnectionLost,  // the connection ended or the time ran out first: worth trying again
  kBadReply,        // an answer that cannot be read: worth trying again
  kClientRefused,   // the server wants what we cannot give: keys, a version check, SRP
  kCreateRefused,
  kNoAccount,
  kBadPassword,
  kLocked,
  kLogonRefused,  // any other logon result
};

struct LoginResult {
  LoginStatus status = LoginStatus::kConnectionLost;
  uint32_t code = 0;  // the server's result code, where it sent one
  std::string fault;  // for kBadReply, and kConnectionLost as its driver tells it
};

// Sends one packet; false when the connection is gone.
using PacketSender = std::function<bool(uint8_t id, const std::string& body)>;

class Login {
 public:
  Login(const Credentials& credentials, uint32_t clientToken, PacketSender send);

  // Sends the first request.
  void Start();
  // A packet from the server: the awaited answer takes the login a step on,
  // a ping is answered, anything else is left alone. False once the login
  // has ended; result() says how.
  bool OnPacket(const bnet::Packet& packet);

  bool done() const { return done_; }
  const LoginResult& result() const { return result_; }
  // The request whose answer it waits for.
  uint8_t awaited() const { return awaited_; }

 private:
  void OnAuthInfo(const bnet::Packet& answer);
  void OnAuthCheck(const bnet::Packet& answer);
  void OnCreateAccount(const bnet::Packet& answer);
  void OnLogon(const bnet::Packet& answer);
  void Request(uint8_t id, const std::string& body);
  void SendLogon();
  // Whether `answer` holds `bytes` bytes for `fields`; when not, the login
  // ends with a fault that says so.
  bool Holds(const bnet::Packet& answer, size_t bytes, const char* fields);
  bool ReadResult(const bnet::Packet& answer, uint32_t* result);
  bool End(LoginStatus status, uint32_t code = 0);

  const Credentials& credentials_;
  const uint32_t clientToken_;
  PacketSender send_;
  uint8_t awaited_ = 0;
  uint32_t serverToken_ = 0;
  bool done_ = false;
  LoginResult result_;
};

// A fresh client token for a login.
uint32_t NewClientToken();

// Enters chat and joins `channel`; the server's replies are read by the caller.
bool EnterChat(const PacketSender& send, const std::string& account, const std::string& channel);

// One clear line for the console about a failed login.
std::string DescribeFailure(const LoginResult& result, const Credentials& credentials);

}  // namespace headless
