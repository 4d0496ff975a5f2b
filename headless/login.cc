/*
 * Carries a login through as a chain of requests with one answer awaited at a time: auth info,
 * auth check, account creation if asked for, then the logon. Start sends the first, and OnPacket
 * hands each awaited answer to a handler that sends the next request or ends the login. The server
 * token in the first answer must be in hand before the logon, whose proof is built from it. End
 * records the outcome, and DescribeFailure puts it into words. EnterChat stands apart from this
 * chain and keeps no state.
 */
#include "login.h"

#include <stdio.h>
#include <string.h>

#include <random>

namespace headless {

namespace {

// Battle.net's four-character codes, sent as little-endian words.
constexpr uint32_t Code(const char (&text)[5]) {
  // The first letter takes the highest byte, so IX86 becomes 0x49583836 and its little-endian
  // bytes go out reversed, as 68XI. The array length of 5 admits four characters and the closing
  // zero.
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

constexpr size_t kWord = 4;

}  // namespace

uint32_t NewClientToken() { return std::random_device()(); }

Login::Login(const Credentials& credentials, uint32_t clientToken, PacketSender send)
    : credentials_(credentials), clientToken_(clientToken), send_(std::move(send)) {}

void Login::Start() {
  bnet::PacketWriter authInfo;
  authInfo.Word(0).Word(kPlatform).Word(kProduct).Word(kVersionByte).Word(kLanguage);
  authInfo.Word(0).Word(0).Word(kEnglishUs).Word(kEnglishUs).Text("USA").Text("United States");
  Request(bnet::kAuthInfo, authInfo.body());
}

// An answer is matched by the id of its request, so the id sent here is also the one OnPacket
// waits for next.
void Login::Request(uint8_t id, const std::string& body) {
  awaited_ = id;
  if (!send_(id, body)) End(LoginStatus::kConnectionLost);
}

// True while the login goes on, false once it is over, whether it succeeded or not; result_ tells
// which.
bool Login::OnPacket(const bnet::Packet& packet) {
  if (done_) return false;
  // A ping is echoed with its own body whatever answer is awaited. End returns false, so a failed
  // send ends the login in the same expression.
  if (packet.id == bnet::kPing)
    return send_(bnet::kPing, packet.body) || End(LoginStatus::kConnectionLost);
  // Other packets, a repeated answer to an earlier step among them, are passed over and leave the
  // login where it is.
  if (packet.id != awaited_) return true;
  switch (awaited_) {
    case bnet::kAuthInfo:
      OnAuthInfo(packet);
      break;
    case bnet::kAuthCheck:
      OnAuthCheck(packet);
      break;
    case bnet::kCreateAccount2:
      OnCreateAccount(packet);
      break;
    case bnet::kLogonResponse2:
      OnLogon(packet);
      break;
  }
  return !done_;
}

void Login::OnAuthInfo(const bnet::Packet& answer) {
  uint32_t logonType = 0;
  bnet::PacketReader reader(answer.body);
  if (!Holds(answer, 2 * kWord, "its logon type and server token")) return;
  reader.Word(&logonType);
  // Kept for SendLogon, which needs it for the proof and sends it back beside that proof.
  reader.Word(&serverToken_);
  if (logonType != kBrokenSha1Logon) {
    End(LoginStatus::kClientRefused, logonType);
    return;
  }
  bnet::PacketWriter authCheck;
  authCheck.Word(clientToken_).Word(0).Word(0).Word(0).Word(0).Text("").Text("");
  Request(bnet::kAuthCheck, authCheck.body());
}

void Login::OnAuthCheck(const bnet::Packet& answer) {
  uint32_t result = 0;
  if (!ReadResult(answer, &result)) return;
  if (result != 0) {
    End(LoginStatus::kClientRefused, result);
  } else if (!credentials_.create) {
    SendLogon();
  } else {
    // The one packet that carries the hash itself: its copy is wiped once queued.
    bnet::PacketWriter create(sizeof(bnet::Digest) + credentials_.account.size() + 1);
    create.Hash(*credentials_.passwordHash).Text(credentials_.account);
    Request(bnet::kCreateAccount2, create.body());
    create.Wipe();
  }
}

void Login::OnCreateAccount(const bnet::Packet& answer) {
  uint32_t result = 0;
  if (!ReadResult(answer, &result)) return;
  // An account that exists already is no failure: --create can stay on for later runs, and the
  // logon that follows decides whether the password fits.
  if (result == kCreated || result == kAccountExists)
    SendLogon();
  else
    End(LoginStatus::kCreateRefused, result);
}

void Login::OnLogon(const bnet::Packet& answer) {
  uint32_t result = 0;
  if (!ReadResult(answer, &result)) return;
  switch (result) {
    case kLogonOk:
      End(LoginStatus::kLoggedIn);
      return;
    case kLogonNoAccount:
      End(LoginStatus::kNoAccount, result);
      return;
    case kLogonBadPassword:
      End(LoginStatus::kBadPassword, result);
      return;
    case kLogonLocked:
      End(LoginStatus::kLocked, result);
      return;
  }
  // A code without a case of its own ends here, and its number is kept for DescribeFailure to
  // print.
  End(LoginStatus::kLogonRefused, result);
}

void Login::SendLogon() {
  // The proof binds the password hash to both tokens, so the logon carries the proof and not the
  // hash. The tokens put in the packet must be the same two that went into it.
  bnet::Digest proof = bnet::LogonProof(clientToken_, serverToken_, *credentials_.passwordHash);
  bnet::PacketWriter logon;
  logon.Word(clientToken_).Word(serverToken_).Hash(proof).Text(credentials_.account);
  Request(bnet::kLogonResponse2, logon.body());
  // A plain memset could be optimized away, since proof is not read again. Both wipes have to wait
  // until Request has handed on the body.
  explicit_bzero(proof.data(), proof.size());
  logon.Wipe();
}

// Reads the first word only, so a longer answer passes. When the answer is too short, Holds has
// already ended the login and the handler just returns.
bool Login::ReadResult(const bnet::Packet& answer, uint32_t* result) {
  bnet::PacketReader reader(answer.body);
  return Holds(answer, kWord, "its result") && reader.Word(result);
}

bool Login::Holds(const bnet::Packet& answer, size_t bytes, const char* fields) {
  if (answer.body.size() >= bytes) return true;
  const size_t held = answer.body.size();
  // For a 3-byte answer where a result is due, the text ends in "holds 3 bytes, too short for its
  // result (4 bytes)".
  result_.fault = "the server's answer " + bnet::PacketName(answer.id) + " holds " +
                  std::to_string(held) + (held == 1 ? " byte" : " bytes") + ", too short for " +
                  fields + " (" + std::to_string(bytes) + " bytes)";
  return End(LoginStatus::kBadReply);
}

// Returns false in every case, so that a caller can end the login and report it in one expression.
bool Login::End(LoginStatus status, uint32_t code) {
  done_ = true;
  result_.status = status;
  result_.code = code;
  return false;
}

bool EnterChat(const PacketSender& send, const std::string& account, const std::string& channel) {
  // The channel is asked for only if the first packet could be sent; the answer to neither is
  // awaited here.
  return send(bnet::kEnterChat, bnet::PacketWriter().Text(account).Text("").body()) &&
         send(bnet::kJoinChannel, bnet::PacketWriter().Word(0).Text(channel).body());
}

std::string DescribeFailure(const LoginResult& result, const Credentials& credentials) {
  const std::string& account = credentials.account;
  char code[16];
  // The prefix, at most 8 hex digits and the closing zero take 11 of the 16 bytes.
  snprintf(code, sizeof code, "0x%X", unsigned(result.code));
  switch (result.status) {
    case LoginStatus::kLoggedIn:
      return "logged in as " + account;
    case LoginStatus::kConnectionLost:
      return "login interrupted: " + result.fault;
    case LoginStatus::kBadReply:
      return "login failed: " + result.fault;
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

}  // namespace headless
