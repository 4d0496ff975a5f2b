// The least login a Battle.net-compatible chat server accepts, as a client:
// SID_AUTH_INFO, SID_AUTH_CHECK with no keys, SID_CREATEACCOUNT2 when asked
// to, and SID_LOGONRESPONSE2 with the XSHA1 proof of the password.
#pragma once

#include <stdint.h>

#include <string>

#include "bncs_connection.h"
#include "xsha1.h"

namespace bncs {

struct Credentials {
  std::string account;
  Digest passwordHash;  // PasswordHash of the password; the password itself is not kept
  bool create = false;  // create the account first when it does not exist
};

enum class LoginStatus {
  kLoggedIn,
  kConnectionLost,  // worth trying again
  kClientRefused,   // the server wants what we cannot give: keys, a version check, SRP
  kCreateRefused,
  kNoAccount,
  kBadPassword,
  kLocked,
  kLogonRefused,  // any other logon result
};

struct LoginResult {
  LoginStatus status;
  uint32_t code = 0;  // the server's result code, where it sent one
};

// Runs the login on an open connection, answering the server's pings while
// it waits up to `replyTimeoutMs` for each reply.
LoginResult LogIn(Connection& connection, const Credentials& credentials, int replyTimeoutMs);

// Enters chat and joins `channel`; the server's replies are read by the caller.
bool EnterChat(Connection& connection, const std::string& account, const std::string& channel);

// One clear line for the console about a failed login.
std::string DescribeFailure(const LoginResult& result, const Credentials& credentials,
                            const Connection& connection);

}  // namespace bncs
