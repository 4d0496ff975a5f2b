/*
 * Plays a small chat server on one thread: Run polls the listening socket, the control input and
 * the clients, and does all other work between two polls. Bytes from a client pass through its
 * frame parser to Handle, which picks the packet's handler; the handlers answer through Answer,
 * Send and SendEvent. Close only marks a client. Run closes the descriptors and drops the objects
 * at the end of the round, so references and indexes into the client list hold until then. Listen
 * must succeed before Run.
 */
#include "server/test_server.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "bnet/account_names.h"
#include "bnet/chat_packets.h"
#include "bnet/flood_rules.h"
#include "bnet/server_notices.h"
#include "bnet/wire.h"
#include "bnet/xsha1.h"
#include "steady_clock.h"

namespace headless {

namespace {

constexpr size_t kMaxAccountName = 15;
constexpr size_t kReadChunk = 4096;
constexpr size_t kMaxControlLine = 255;
constexpr int kLongestPollMs = 1000;

constexpr uint32_t kBrokenSha1Logon = 0;
// Creation and logon have separate lists of codes, so a number means something only with its
// packet: 2 is a bad name for the one and a bad password for the other.
constexpr uint32_t kCreated = 0;
constexpr uint32_t kNameNotValid = 2;
constexpr uint32_t kAccountExists = 4;
constexpr uint32_t kLogonOk = 0;
constexpr uint32_t kNoAccount = 1;
constexpr uint32_t kBadPassword = 2;
constexpr uint32_t kLocked = 6;

constexpr char kMotdInfo[] = "Welcome to the Quizlark test server (loopback only).";
constexpr char kMotdTalk[] = "This server is for tests.";
constexpr char kServerName[] = "Quizlark test server";

// What the misbehaving modes send.
constexpr size_t kFloodNameBytes = 32000;
constexpr size_t kFloodTextBytes = 32000;
constexpr int kDeafPings = 8000;  // their answers fill what the sockets hold, and more
constexpr int kDeafReceiveBuffer = 4096;

// Log lines show control bytes as \xNN, so that one event stays one line.
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (uint8_t(c) >= 0x20 && uint8_t(c) < 0x7F) {
      escaped.push_back(c);
    } else {
      // Backslash, x, two digits and the closing zero make five bytes: "a", a line feed and "b"
      // come out as a\x0Ab. The cast to uint8_t below comes first because a negative char would
      // widen to 0xFFFFFFnn.
      char hex[5];
      snprintf(hex, sizeof hex, "\\x%02X", unsigned(uint8_t(c)));
      escaped += hex;
    }
  }
  return escaped;
}

uint32_t RandomWord() {
  // Seeded once, on the first call. Logon tokens and ping cookies both come from this generator.
  static std::mt19937 generator{std::random_device()()};
  return uint32_t(generator());
}

// Nothing erases an account, and a map does not move its elements, so the pointer in
// Client::account stays valid as long as the server.
struct Account {
  std::string name;
  bnet::Digest passwordHash;
  bool locked = false;
  std::map<std::string, std::string> profile;
};

// One connection. Its state grows in the order greeted, sawAuthInfo, account, inChat, channel, and
// later steps check the earlier one they need. The flood meter belongs to the connection, not to
// the account.
struct Client {
  Client(int socket, const ServerSettings& settings)
      : fd(socket), parser(bnet::kServerPacketLimit), flood(settings.quota, kServerName) {}

  int fd;
  bool greeted = false;  // the protocol byte has come
  bnet::FrameParser parser;
  bool sawAuthInfo = false;
  uint32_t serverToken = 0;
  Account* account = nullptr;  // set at logon
  std::string name;            // the login name as typed
  bool inChat = false;
  std::string channel;  // empty until joined
  bnet::FloodMeter flood;
  // From the latest scheduled ping; the answer to an earlier one counts as wrong.
  uint32_t pingCookie = 0;
  int64_t nextPingMs = 0;  // 0: no pings yet
  // Set by Close. Nothing more is sent to it, but the descriptor stays open until the end of Run's
  // round.
  bool closing = false;
  bool deaf = false;         // nothing more is read from it
  uint64_t floodEvents = 0;  // sent so far, when it is flooded
  bool flooded = false;
};

class Server {
 public:
  Server(const ServerSettings& settings, const ServerLog& log) : settings_(settings), log_(log) {}
  ~Server();

  bool Listen();
  void Run(int controlFd);

 private:
  void Accept();
  void Read(Client& client);
  void Handle(Client& client, const bnet::Packet& packet);
  // False once the control input has ended.
  bool ReadControl(int controlFd);
  void OnControl(const std::string& line);
  void SendDuePings(int64_t nowMs);
  int PollTimeoutMs(int64_t nowMs) const;

  void OnAuthInfo(Client& client);
  void OnAuthCheck(Client& client);
  void OnCreateAccount(Client& client, const bnet::Packet& packet);
  void OnLogon(Client& client, const bnet::Packet& packet);
  void OnEnterChat(Client& client);
  void OnJoinChannel(Client& client, const bnet::Packet& packet);
  void OnChatCommand(Client& client, const bnet::Packet& packet);
  void OnWriteUserData(Client& client, const bnet::Packet& packet);
  void OnPing(Client& client, const bnet::Packet& packet);

  void Emote(Client& client, const std::string& text);
  void Whisper(Client& client, const std::string& line);
  void Talk(Client& client, const std::string& text);

  void Send(Client& client, uint8_t id, const std::string& body);
  // A login request's answer, or what the test has chosen to send instead.
  void Answer(Client& client, uint8_t id, const std::string& body);
  void SendBytes(Client& client, const std::string& bytes);
  void Misbehave(Client& client);
  void Flood(Client& client);
  void SendEvent(Client& to, uint32_t type, const std::string& user, const std::string& text);
  void ToChannel(const Client& from, bool includingSender, uint32_t type, const std::string& text);
  void Leave(Client& client);
  void Close(Client& client, const std::string& why);
  Client* FindClient(const std::string& name);
  static std::string Who(const Client& client) { return client.name.empty() ? "-" : client.name; }

  // Both are references: the caller's settings and log must outlive the server.
  const ServerSettings& settings_;
  const ServerLog& log_;
  int listenFd_ = -1;
  int fillerFd_ = -1;                        // with kNoAccept: the one connection the queue holds
  std::map<std::string, Account> accounts_;  // by lower-case name
  // In order of arrival. Held by pointer, so a Client& stays valid when Accept grows the vector.
  std::vector<std::unique_ptr<Client>> clients_;
  std::string control_;  // control input not yet ended by a line feed
};

Server::~Server() {
  // Run drops the clients whose descriptors it has closed, so those left here are still open.
  for (auto& client : clients_) close(client->fd);
  if (listenFd_ >= 0) close(listenFd_);
  if (fillerFd_ >= 0) close(fillerFd_);
}

bool Server::Listen() {
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(settings_.port);
  const int on = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // Accepted sockets take this size from here: little to fill before the client must wait.
  if (settings_.misbehaviour == Misbehaviour::kDeaf)
    setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUF, &kDeafReceiveBuffer, sizeof kDeafReceiveBuffer);
  const bool noAccept = settings_.misbehaviour == Misbehaviour::kNoAccept;
  // With port 0 the system picks a port at bind. getsockname writes it back into address, which
  // the filler connection and the log line below both use.
  socklen_t size = sizeof address;
  if (listenFd_ < 0 ||
      bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listenFd_, noAccept ? 0 : 16) != 0 ||
      getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    log_(std::string("cannot listen: ") + strerror(errno));
    return false;
  }
  // A queue of none holds one connection: with it taken, every connect waits.
  if (noAccept) {
    // Kept open until the destructor, so that its place in the queue stays taken.
    fillerFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fillerFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      log_(std::string("cannot fill the queue: ") + strerror(errno));
      return false;
    }
  }
  log_("listening on 127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
  return true;
}

void Server::Run(int controlFd) {
  for (;;) {
    const bool accepting = settings_.misbehaviour != Misbehaviour::kNoAccept;
    // Slots 0 and 1 are fixed and client i sits in slot i + 2, as the read loop below expects.
    // poll ignores an entry whose descriptor is -1, which keeps the slot but reports nothing; a
    // deaf client's hang-up therefore shows only when a send to it fails.
    std::vector<pollfd> watched = {{accepting ? listenFd_ : -1, POLLIN, 0}, {controlFd, POLLIN, 0}};
    for (const auto& client : clients_)
      watched.push_back({client->deaf ? -1 : client->fd, POLLIN, 0});
    // The return value is not needed: the entries start with revents 0, and a timeout leaves them
    // so.
    poll(watched.data(), watched.size(), PollTimeoutMs(SteadyMs()));
    if (watched[0].revents) Accept();
    // Control lines run before the round's client packets, so a kick or a lock already counts for
    // the packets read below.
    if (watched[1].revents && !ReadControl(controlFd)) return;
    // Clients accepted in this round were not watched yet.
    for (size_t i = 2; i < watched.size(); ++i)
      if (watched[i].revents) Read(*clients_[i - 2]);
    SendDuePings(SteadyMs());
    for (auto& client : clients_)
      if (client->flooded) Flood(*client);
    // Until here a marked client keeps its descriptor number, so a socket accepted in the same
    // round cannot have been given it.
    for (auto& client : clients_)
      if (client->closing) close(client->fd);
    clients_.erase(
        std::remove_if(clients_.begin(), clients_.end(), [](const auto& c) { return c->closing; }),
        clients_.end());
  }
}

bool Server::ReadControl(int controlFd) {
  char chunk[kReadChunk];
  const ssize_t n = read(controlFd, chunk, sizeof chunk);
  if (n < 0 && errno == EINTR) return true;
  // End of input and a read error both stop the server; a last line without a line feed is not
  // run.
  if (n <= 0) return false;
  control_.append(chunk, size_t(n));
  // Runs each complete line and keeps the rest for the next read: "kick A", a line feed and "lo"
  // run the kick and leave "lo" waiting. Of a longer line only the first 255 bytes are passed on.
  for (size_t end; (end = control_.find('\n')) != std::string::npos; control_.erase(0, end + 1))
    OnControl(control_.substr(0, std::min(end, kMaxControlLine)));
  if (control_.size() > kMaxControlLine) control_.clear();  // no line is that long
  return true;
}

void Server::Accept() {
  const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd >= 0) clients_.push_back(std::make_unique<Client>(fd, settings_));
}

void Server::Read(Client& client) {
  char chunk[kReadChunk];
  // One chunk a round at most, so a busy client does not keep the others waiting; poll reports it
  // again while bytes remain. The socket itself is a blocking one, hence MSG_DONTWAIT.
  const ssize_t n = recv(client.fd, chunk, sizeof chunk, MSG_DONTWAIT);
  if (n <= 0) {
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) Close(client, "connection closed");
    return;
  }
  size_t skip = 0;
  // At least one byte is there. The first of a connection belongs to no packet and must not reach
  // the parser; if it comes alone, the parser is given zero bytes.
  if (!client.greeted) {
    if (chunk[0] != char(bnet::kProtocolByte)) return Close(client, "not the game protocol");
    client.greeted = true;
    skip = 1;
  }
  client.parser.Append(chunk + skip, size_t(n) - skip);
  bnet::Packet packet;
  for (;;) {
    const bnet::FrameParser::Result result = client.parser.Next(&packet);
    // The client may have been closed by the last handler or by a kick earlier in the round;
    // packets still in the parser are then not handled.
    if (result == bnet::FrameParser::Result::kNone || client.closing) return;
    if (result == bnet::FrameParser::Result::kMalformed)
      return Close(client, "malformed or oversized packet");
    Handle(client, packet);
  }
}

void Server::Handle(Client& client, const bnet::Packet& packet) {
  switch (packet.id) {
    case bnet::kNull:
      return log_("null " + Who(client));
    case bnet::kPing:
      return OnPing(client, packet);
    case bnet::kAuthInfo:
      return OnAuthInfo(client);
    case bnet::kAuthCheck:
      return OnAuthCheck(client);
    case bnet::kCreateAccount2:
      return OnCreateAccount(client, packet);
    case bnet::kLogonResponse2:
      return OnLogon(client, packet);
  }
  // The handlers below use client.account without a check and rely on this line. After logon, an
  // id listed in neither switch is ignored.
  if (!client.account) return Close(client, "packet before logon");
  switch (packet.id) {
    case bnet::kEnterChat:
      return OnEnterChat(client);
    case bnet::kJoinChannel:
      return OnJoinChannel(client, packet);
    case bnet::kChatCommand:
      return OnChatCommand(client, packet);
    case bnet::kWriteUserData:
      return OnWriteUserData(client, packet);
  }
}

void Server::OnControl(const std::string& line) {
  const size_t space = line.find(' ');
  const std::string command = line.substr(0, space);
  const std::string name = space == std::string::npos ? "" : line.substr(space + 1);
  if (command == "kick") {
    // Names are compared by key, and an account may be logged on more than once, so one kick can
    // close several connections.
    for (auto& client : clients_)
      if (!client->closing && bnet::AccountKey(client->name) == bnet::AccountKey(name))
        Close(*client, "kicked");
  } else if (command == "lock") {
    const auto found = accounts_.find(bnet::AccountKey(name));
    // Stops later logons only; a client already logged on stays.
    if (found != accounts_.end()) found->second.locked = true;
    log_((found != accounts_.end() ? "locked " : "no account ") + Escaped(name));
  } else {
    log_("unknown control line: " + Escaped(line));
  }
}

void Server::SendDuePings(int64_t nowMs) {
  for (auto& client : clients_) {
    if (client->closing || client->nextPingMs == 0 || client->nextPingMs > nowMs) continue;
    client->pingCookie = RandomWord();
    // Counted from now and not from the time that was due, so a late round causes no burst. A
    // latency of 600 puts the next ping 600,000 ms ahead.
    client->nextPingMs = nowMs + int64_t(settings_.latencySeconds) * 1000;
    Send(*client, bnet::kPing, bnet::Ping(client->pingCookie));
  }
}

// The shortest wait a client needs, at most 1000 ms: a ping due in 400 ms gives 400, and one
// overdue by 50 gives -50, raised to 0 because poll takes a negative timeout as endless. A flooded
// client is owed an event each round, so then poll does not wait.
int Server::PollTimeoutMs(int64_t nowMs) const {
  int64_t timeout = kLongestPollMs;
  for (const auto& client : clients_) {
    if (client->nextPingMs != 0) timeout = std::min(timeout, client->nextPingMs - nowMs);
    if (client->flooded) timeout = 0;
  }
  return int(std::max<int64_t>(timeout, 0));
}

void Server::OnAuthInfo(Client& client) {
  client.sawAuthInfo = true;
  client.serverToken = RandomWord();
  // The same time is stored and passed on, so this ping counts as due and leaves ahead of the
  // answer below. The call also serves other clients that are due by then.
  client.nextPingMs = SteadyMs();  // the first ping goes out with the answer
  SendDuePings(client.nextPingMs);
  // Logon type, token, UDP value and the file time of a version check nobody runs.
  bnet::PacketWriter reply;
  reply.Word(kBrokenSha1Logon).Word(client.serverToken).Word(0).Word(0).Word(0);
  reply.Text("ver-IX86-1.mpq").Text("A=1 B=2 C=3 4 A=A+S B=B-C C=C^A A=A^B");
  Answer(client, bnet::kAuthInfo, reply.body());
}

void Server::OnAuthCheck(Client& client) {
  // The packet is not read: whatever the client reports about itself, it gets status 0.
  Answer(client, bnet::kAuthCheck, bnet::PacketWriter().Word(0).Text("").body());
}

void Server::OnCreateAccount(Client& client, const bnet::Packet& packet) {
  bnet::PacketReader reader(packet.body);
  Account account;
  if (!reader.Hash(&account.passwordHash) || !reader.Text(&account.name))
    return Close(client, "bad 0x3D");
  // 1 to 15 bytes, none of them a blank or below, a comma or an asterisk. Without the cast a byte
  // from 0x80 up could be negative as a char and would be refused as below the blank.
  const bool valid = !account.name.empty() && account.name.size() <= kMaxAccountName &&
                     std::none_of(account.name.begin(), account.name.end(),
                                  [](char c) { return uint8_t(c) <= ' ' || c == ',' || c == '*'; });
  uint32_t status = kCreated;
  if (!valid) {
    status = kNameNotValid;
  } else if (accounts_.count(bnet::AccountKey(account.name))) {
    status = kAccountExists;
  } else {
    log_("created " + account.name);
    // The key is made before the assignment empties account.name; the log line stands above for
    // the same reason.
    accounts_[bnet::AccountKey(account.name)] = std::move(account);
  }
  Answer(client, bnet::kCreateAccount2, bnet::PacketWriter().Word(status).Text("").body());
}

void Server::OnLogon(Client& client, const bnet::Packet& packet) {
  bnet::PacketReader reader(packet.body);
  uint32_t clientToken = 0, serverToken = 0;
  bnet::Digest proof;
  std::string name;
  if (!client.sawAuthInfo || !reader.Word(&clientToken) || !reader.Word(&serverToken) ||
      !reader.Hash(&proof) || !reader.Text(&name))
    return Close(client, "bad 0x3A");
  // Checked in the order account, lock, proof: a locked account answers 6 even to a wrong
  // password. The proof is computed again with the token this connection got in OnAuthInfo; the
  // one in the packet is read only to reach the fields behind it.
  const auto found = accounts_.find(bnet::AccountKey(name));
  uint32_t status = kLogonOk;
  if (found == accounts_.end()) {
    status = kNoAccount;
  } else if (found->second.locked) {
    status = kLocked;
  } else if (bnet::LogonProof(clientToken, client.serverToken, found->second.passwordHash) !=
             proof) {
    status = kBadPassword;
  } else {
    // Only a success touches the client, so after a refusal it can try again on the same
    // connection.
    client.account = &found->second;
    client.name = name;
  }
  log_(status == kLogonOk ? "login " + name
                          : "login refused " + Escaped(name) + " code " + std::to_string(status));
  Answer(client, bnet::kLogonResponse2, bnet::PacketWriter().Word(status).Text("").body());
}

void Server::OnEnterChat(Client& client) {
  client.inChat = true;
  Send(client, bnet::kEnterChat, bnet::EnterChat(client.name, client.name));
}

void Server::OnJoinChannel(Client& client, const bnet::Packet& packet) {
  bnet::PacketReader reader(packet.body);
  uint32_t flags = 0;
  std::string channel;
  // A request before entering chat, a body cut short or an empty name is dropped without an
  // answer. The flags are read only to get to the name.
  if (!client.inChat || !reader.Word(&flags) || !reader.Text(&channel) || channel.empty()) return;
  // The order matters: the old channel hears of the leave while its name is still set, and the new
  // name is set before the user list goes out, so the client finds itself in that list. The others
  // hear of the join after that.
  Leave(client);
  client.channel = channel;
  log_("join " + client.name + " " + Escaped(channel));
  SendEvent(client, bnet::kChannel, client.name, channel);
  for (const auto& other : clients_)
    if (!other->closing && bnet::AccountKey(other->channel) == bnet::AccountKey(channel))
      SendEvent(client, bnet::kShowUser, other->name, "");
  ToChannel(client, false, bnet::kJoin, "");
  SendEvent(client, bnet::kInfo, "", kMotdInfo);
  SendEvent(client, bnet::kTalk, client.name, kMotdTalk);
  Misbehave(client);
}

void Server::Misbehave(Client& client) {
  if (settings_.misbehaviour == Misbehaviour::kDeaf) {
    // Works from the next poll on; packets that are already in the parser are still handled. The
    // pings below leave pingCookie as it is.
    client.deaf = true;
    log_("deaf to " + client.name);
    for (int ping = 0; ping < kDeafPings; ++ping)
      Send(client, bnet::kPing, bnet::Ping(RandomWord()));
  } else if (settings_.misbehaviour == Misbehaviour::kFlood) {
    // Run sends the events, one a round, so control lines and other clients still get their turn
    // in between.
    client.flooded = true;
    log_("flooding " + client.name);
  }
}

// One talk event each round, its name numbered so that no two lines are alike.
void Server::Flood(Client& client) {
  // Room for the 20 digits of the largest 64-bit number and the closing zero. The first event is
  // 0000000001, and 31,990 letters F fill its name up to 32,000 bytes.
  char number[24];
  snprintf(number, sizeof number, "%010llu", static_cast<unsigned long long>(++client.floodEvents));
  std::string name = number;
  name.resize(kFloodNameBytes, 'F');
  SendEvent(client, bnet::kTalk, name, std::string(kFloodTextBytes, 'x'));
}

// Whole seconds stamp the charges, as the real server stamps them.
void Server::OnChatCommand(Client& client, const bnet::Packet& packet) {
  bnet::PacketReader reader(packet.body);
  std::string text;
  if (!reader.Text(&text) || client.channel.empty() || text.empty()) return;
  // The charge comes before the kind of line is known, so emotes, whispers and unknown commands
  // cost too. Notices go out before the verdict is acted on, since nothing can be sent after
  // Close.
  const bnet::FloodMeter::Verdict verdict = client.flood.Charge(text, SteadyMs() / 1000);
  for (const std::string& notice : verdict.notices) SendEvent(client, bnet::kError, "", notice);
  if (verdict.disconnect) return Close(client, "flooding");
  if (!verdict.passed) return log_("refused " + client.name + ": " + Escaped(text));
  switch (bnet::KindOf(text)) {
    case bnet::LineKind::kTalk:
      return Talk(client, text);
    case bnet::LineKind::kEmote:
      return Emote(client, bnet::FoldBlanks(bnet::TextOf(text)));
    case bnet::LineKind::kWhisper:
      return Whisper(client, text);
    case bnet::LineKind::kCommand:
      return SendEvent(client, bnet::kError, "", bnet::kUnknownCommand);
  }
}

void Server::OnWriteUserData(Client& client, const bnet::Packet& packet) {
  // The body holds two counts, the account names, the key names, then a value per key for each
  // account: 1 account and 2 keys mean 1 name, 2 key names and 2 values.
  bnet::PacketReader reader(packet.body);
  uint32_t accounts = 0, keys = 0;
  // Every name takes at least its terminator: counts beyond the body are lies.
  if (!reader.Word(&accounts) || !reader.Word(&keys) || accounts > packet.body.size() ||
      keys > packet.body.size())
    return;
  std::vector<std::string> names(accounts), keyNames(keys);
  for (std::string& name : names) reader.Text(&name);
  for (std::string& key : keyNames) reader.Text(&key);
  // Whatever accounts it names, a client writes only its own.
  std::map<std::string, std::string> written;
  // Values of a later account replace those of an earlier one under the same key, so of 2 accounts
  // the second one's values remain.
  for (uint32_t account = 0; account < accounts; ++account)
    for (const std::string& key : keyNames) reader.Text(&written[key]);
  // The reads above are not checked one by one; this check stands for them all, and a body that
  // fails it changes nothing.
  if (!reader.ok()) return;
  // The map gives the keys in sorted order, so the log lines follow that order and not the
  // packet's.
  for (const auto& [key, value] : written) {
    client.account->profile[key] = value;
    log_("profile " + client.account->name + " " + Escaped(key) + "=" + Escaped(value));
  }
}

void Server::OnPing(Client& client, const bnet::Packet& packet) {
  bnet::PacketReader reader(packet.body);
  uint32_t cookie = 0;
  // A wrong or short answer is only logged; the client stays connected.
  const bool right = reader.Word(&cookie) && cookie == client.pingCookie;
  log_("pong " + Who(client) + (right ? " ok" : " wrong"));
}

// The emote goes to everyone in the channel, its sender too.
void Server::Emote(Client& client, const std::string& text) {
  if (text.empty()) return;
  log_("emote " + client.name + ": " + Escaped(text));
  ToChannel(client, true, bnet::kEmote, text);
}

// "/w NAME text": the name is the word after the command, the text folded.
void Server::Whisper(Client& client, const std::string& line) {
  const std::string message = bnet::FoldBlanks(bnet::TextOf(line));
  if (message.empty()) return;
  // The recipient must be logged on but need not be in a channel.
  Client* recipient = FindClient(bnet::WhisperName(line));
  if (!recipient) return SendEvent(client, bnet::kError, "", bnet::kNotLoggedOn);
  log_("whisper " + client.name + " to " + recipient->name + ": " + Escaped(message));
  SendEvent(client, bnet::kWhisperSent, recipient->name, message);
  SendEvent(*recipient, bnet::kWhisper, client.name, message);
}

// Talk reaches the others only: the sender sees its own line as typed.
void Server::Talk(Client& client, const std::string& text) {
  log_("talk " + client.name + ": " + Escaped(text));
  ToChannel(client, false, bnet::kTalk, text);
}

void Server::Send(Client& client, uint8_t id, const std::string& body) {
  SendBytes(client, bnet::Frame(id, body));
}

void Server::Answer(Client& client, uint8_t id, const std::string& body) {
  // A replacement changes only the bytes sent: by now the handler has done its work, so the
  // account exists or the client is logged on whatever the test sends. An empty one sends nothing.
  // EnterChat and pings go through Send and are not replaced.
  const auto chosen = settings_.replies.find(id);
  if (chosen == settings_.replies.end()) return Send(client, id, body);
  log_("answered " + bnet::PacketName(id) + " with " + std::to_string(chosen->second.size()) +
       " chosen bytes");
  SendBytes(client, chosen->second);
}

void Server::SendBytes(Client& client, const std::string& packet) {
  // A handler may go on sending after a failed send has closed its client; those calls end here.
  if (client.closing) return;
  for (size_t sent = 0; sent < packet.size();) {
    // send may take only a part, so the loop goes on behind it. MSG_NOSIGNAL makes a vanished peer
    // an error that closes this client, where SIGPIPE would by default end the whole process.
    const ssize_t n = send(client.fd, packet.data() + sent, packet.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Close(client, "send failed");
    sent += size_t(n);
  }
}

void Server::SendEvent(Client& to, uint32_t type, const std::string& user,
                       const std::string& text) {
  Send(to, bnet::kChatEvent, bnet::ChatEvent(type, user, text));
}

void Server::ToChannel(const Client& from, bool includingSender, uint32_t type,
                       const std::string& text) {
  // A failed send inside the loop marks a client as closing but does not change the vector, so the
  // loop can go on.
  for (auto& other : clients_)
    if ((includingSender || other.get() != &from) && !other->closing && !other->channel.empty() &&
        bnet::AccountKey(other->channel) == bnet::AccountKey(from.channel))
      SendEvent(*other, type, from.name, text);
}

void Server::Leave(Client& client) {
  if (client.channel.empty()) return;
  // Must come before the clear: ToChannel finds its audience by client.channel.
  ToChannel(client, false, bnet::kLeave, "");
  client.channel.clear();
}

void Server::Close(Client& client, const std::string& why) {
  if (client.closing) return;
  Leave(client);
  client.closing = true;
  log_("closed " + Who(client) + ": " + why);
}

Client* Server::FindClient(const std::string& name) {
  // With one account logged on twice, the connection that came first is found.
  for (auto& client : clients_)
    if (!client->closing && client->account &&
        bnet::AccountKey(client->name) == bnet::AccountKey(name))
      return client.get();
  return nullptr;
}

}  // namespace

// Blocks the calling thread until the control input ends; log is called on that thread too.
bool RunTestServer(const ServerSettings& settings, int controlFd, const ServerLog& log) {
  Server server(settings, log);
  if (!server.Listen()) return false;
  server.Run(controlFd);
  return true;
}

}  // namespace headless
