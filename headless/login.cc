#include "login.h"

#include <stdio.h>

#include <random>

namespace bncs {

namespace {

// Battle.net's four-character codes, sent as little-endian words.
constexpr uint32_t Code(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
         uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}

constexpr uint32_t kPlatform = Code("IX86");
constexpr uint32_t kProduct = Code("STAR");
constexpr uint32_t kVersionByte = 0xD3;
constexpr uint32_t kLanguage = Code("enUS");
constexpr uint32_t kEnglishUs = 1033;
constexpr uint32_t kBrokenSha1Logon = 0;

constexpr uint32_t kCreated = 0;
constexpr uint32_t kAccountExists = 4;

constexpr uint32_t kLogonOk = 0;
constexpr uint32_t kLogonNoAccount = 1;
constexpr uint32_t kLogonBadPassword = 2;
constexpr uint32_t kLogonLocked = 6;

// Waits for the reply `id`, answering pings meanwhile.
bool Await(Connection& connection, uint8_t id, int timeoutMs, Packet* reply) {
  while (connection.WaitPacket(reply, timeoutMs)) {
    if (reply->id == id) return true;
    if (reply->id == kPing && !connection.Send(kPing, reply->body)) return false;
  }
  return false;
}

// Waits for the reply `id` and reads its first word, the result.
bool AwaitResult(Connection& connection, uint8_t id, int timeoutMs, uint32_t* result) {
  Packet reply;
  if (!Await(connection, id, timeoutMs, &reply)) return false;
  PacketReader reader(reply.body);
  return reader.Word(result);
}

uint32_t NewClientToken() { return std::random_device()(); }

}  // namespace

LoginResult LogIn(Connection& connection, const Credentials& credentials, int replyTimeoutMs) {
  const LoginResult lost = {LoginStatus::kConnectionLost};
  PacketWriter authInfo;
  authInfo.Word(0).Word(kPlatform).Word(kProduct).Word(kVersionByte).Word(kLanguage);
  authInfo.Word(0).Word(0).Word(kEnglishUs).Word(kEnglishUs).Text("USA").Text("United States");
  if (!connection.Send(kAuthInfo, authInfo.body())) return lost;
  Packet info;
  if (!Await(connection, kAuthInfo, replyTimeoutMs, &info)) return lost;
  uint32_t logonType = 0, serverToken = 0;
  PacketReader reader(info.body);
  if (!reader.Word(&logonType) || !reader.Word(&serverToken)) return lost;
  if (logonType != kBrokenSha1Logon) return {LoginStatus::kClientRefused, logonType};

  const uint32_t clientToken = NewClientToken();
  PacketWriter authCheck;
  authCheck.Word(clientToken).Word(0).Word(0).Word(0).Word(0).Text("").Text("");
  uint32_t result = 0;
  if (!connection.Send(kAuthCheck, authCheck.body()) ||
      !AwaitResult(connection, kAuthCheck, replyTimeoutMs, &result))
    return lost;
  if (result != 0) return {LoginStatus::kClientRefused, result};

  if (credentials.create) {
    PacketWriter create;
    create.Hash(credentials.passwordHash).Text(credentials.account);
    if (!connection.Send(kCreateAccount2, create.body()) ||
        !AwaitResult(connection, kCreateAccount2, replyTimeoutMs, &result))
      return lost;
    if (result != kCreated && result != kAccountExists)
      return {LoginStatus::kCreateRefused, result};
  }

  PacketWriter logon;
  logon.Word(clientToken).Word(serverToken);
  logon.Hash(LogonProof(clientToken, serverToken, credentials.passwordHash))
      .Text(credentials.account);
  if (!connection.Send(kLogonResponse2, logon.body()) ||
      !AwaitResult(connection, kLogonResponse2, replyTimeoutMs, &result))
    return lost;
  switch (result) {
    case kLogonOk:
      return {LoginStatus::kLoggedIn};
    case kLogonNoAccount:
      return {LoginStatus::kNoAccount, result};
    case kLogonBadPassword:
      return {LoginStatus::kBadPassword, result};
    case kLogonLocked:
      return {LoginStatus::kLocked, result};
  }
  return {LoginStatus::kLogonRefused, result};
}

bool EnterChat(Connection& connection, const std::string& account, const std::string& channel) {
  return connection.Send(kEnterChat, PacketWriter().Text(account).Text("").body()) &&
         connection.Send(kJoinChannel, PacketWriter().Word(0).Text(channel).body());
}

std::string DescribeFailure(const LoginResult& result, const Credentials& credentials,
                            const Connection& connection) {
  const std::string& account = credentials.account;
  char code[16];
  snprintf(code, sizeof code, "0x%X", unsigned(result.code));
  switch (result.status) {
    case LoginStatus::kLoggedIn:
      return "logged in as " + account;
    case LoginStatus::kConnectionLost:
      return "login interrupted: " + connection.error();
    case LoginStatus::kClientRefused:
      return std::string("the server refused this client (code ") + code +
             "): it wants real product keys, a version check or another logon type, "
             "which quizlark-host cannot provide";
    case LoginStatus::kCreateRefused:
      return "the server refused to create account " + account + " (code " + code + ")";
    case LoginStatus::kNoAccount:
      return "account " + account +
             " does not exist on this server (start with --create to create it)";
    case LoginStatus::kBadPassword:
      return "wrong password for account " + account;
    case LoginStatus::kLocked:
      return "account " + account + " is locked on this server";
    case LoginStatus::kLogonRefused:
      break;
  }
  return "the server refused the logon of " + account + " (code " + code + ")";
}

}  // namespace bncs
