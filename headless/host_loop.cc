#include "host_loop.h"

#include <errno.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "bncs_connection.h"
#include "bnet_packets.h"
#include "console_commands.h"
#include "data/player_database.h"
#include "data_folder.h"
#include "echo_tracker.h"
#include "line_parts.h"
#include "outgoing_queue.h"
#include "plugin_bridge.h"
#include "terminal_input.h"

namespace bncs {

namespace {

constexpr int kConnectTimeoutMs = 15000;
constexpr int kReplyTimeoutMs = 30000;
constexpr int kFirstRetrySeconds = 1;
constexpr int kLongestRetrySeconds = 60;
constexpr int64_t kSteadySessionMs = 60000;  // a session this long resets the pauses
constexpr int64_t kQuotaMarginMs = 1000;     // lines may reach the server later than sent
constexpr int kLongestPollMs = 1000;

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool Readable(int fd, int timeoutMs) {
  pollfd watched = {fd, POLLIN, 0};
  const int ready = poll(&watched, 1, timeoutMs);
  // A stop signal interrupts the wait after it has made the descriptor readable.
  if (ready < 0 && errno == EINTR) return Readable(fd, 0);
  return ready > 0;
}

// The time of the users file, which only the plug-in's saves change.
timespec UsersFileTime() {
  struct stat users;
  return stat(kUsersFile, &users) == 0 ? users.st_mtim : timespec{};
}

class Host {
 public:
  Host(const HostOptions& options, const Credentials& credentials, int32_t questions,
       Console& console, int stopFd)
      : options_(options),
        credentials_(credentials),
        questions_(questions),
        console_(console),
        stopFd_(stopFd),
        queue_(options.quota, kQuotaMarginMs),
        terminal_(STDIN_FILENO) {}

  int Run(const std::string& pluginPath);

 private:
  enum class Outcome { kLost, kLostAfterSteadySession, kStopped, kRefused, kNoPlugin };

  Outcome Connect(const std::string& pluginPath);
  bool Load(const std::string& pluginPath);
  // Runs the chat session; true when it ends by a stop, false by a loss.
  bool RunSession();
  void SendDueLines();
  int PollTimeoutMs() const;
  void OnServerPacket(const Packet& packet);
  void OnChatEvent(const Packet& packet, const ChatEventFields& event);
  void ShowChatEvent(const ChatEventFields& event);
  void TellStalledEchoes();
  void OnTypedLines();
  void OnTyped(const std::string& line);
  void ShowStatus();
  void OnPluginConsole(uint32_t colour, const std::string& message);
  void Say(const std::string& line);
  void SendPacket(uint8_t id, const std::string& body);
  void DropWaitingLines();

  const HostOptions& options_;
  const Credentials& credentials_;
  const int32_t questions_;
  Console& console_;
  const int stopFd_;
  Connection connection_;
  OutgoingQueue queue_;
  EchoTracker echoes_;
  std::string ownName_;  // as the channel shows it
  TerminalInput terminal_;
  bool loaded_ = false;
  bool quitTyped_ = false;
  const char* mode_ = kModeAtStart;  // as the typed /trivia commands set it
  timespec usersAtLoad_ = {};        // the users file's time once the plug-in had loaded it
  time_t lastSaveFailure_ = 0;
};

int Host::Run(const std::string& pluginPath) {
  int retrySeconds = kFirstRetrySeconds;
  Outcome outcome;
  while ((outcome = Connect(pluginPath)) == Outcome::kLost ||
         outcome == Outcome::kLostAfterSteadySession) {
    connection_.Close();
    if (outcome == Outcome::kLostAfterSteadySession) retrySeconds = kFirstRetrySeconds;
    console_.Info("reconnecting in " + std::to_string(retrySeconds) + " s");
    if (Readable(stopFd_, retrySeconds * 1000)) {
      outcome = Outcome::kStopped;
      break;
    }
    retrySeconds = std::min(2 * retrySeconds, kLongestRetrySeconds);
  }
  connection_.Close();
  if (loaded_) UnloadPlugin();
  if (outcome == Outcome::kRefused) return kExitLoginRefused;
  if (outcome == Outcome::kNoPlugin) return kExitFailed;
  console_.Info("stopped");
  return kExitStopped;
}

// One connection, from connecting to its loss.
Host::Outcome Host::Connect(const std::string& pluginPath) {
  console_.Info("connecting to " + options_.serverHost + ":" + std::to_string(options_.serverPort) +
                " as " + credentials_.account);
  if (!connection_.Open(options_.serverHost, options_.serverPort, kConnectTimeoutMs)) {
    console_.Warning(connection_.error());
    return Outcome::kLost;
  }
  const LoginResult login = LogIn(connection_, credentials_, kReplyTimeoutMs);
  if (login.status == LoginStatus::kConnectionLost) {
    console_.Warning(DescribeFailure(login, credentials_, connection_));
    return Outcome::kLost;
  }
  if (login.status != LoginStatus::kLoggedIn) {
    console_.Error("login refused: " + DescribeFailure(login, credentials_, connection_));
    return Outcome::kRefused;
  }
  if (!loaded_ && !Load(pluginPath)) return Outcome::kNoPlugin;
  const int64_t startMs = SteadyMs();
  if (RunSession()) return Outcome::kStopped;
  console_.Warning("connection lost: " + connection_.error());
  TellConnectionLost();
  DropWaitingLines();
  return SteadyMs() - startMs >= kSteadySessionMs ? Outcome::kLostAfterSteadySession
                                                  : Outcome::kLost;
}

bool Host::Load(const std::string& pluginPath) {
  PluginOutputs outputs;
  outputs.chat = [this](const std::string& line) { Say(line); };
  outputs.packet = [this](uint8_t id, const std::string& body) { SendPacket(id, body); };
  outputs.console = [this](uint32_t colour, const std::string& message) {
    OnPluginConsole(colour, message);
  };
  outputs.periodic = [this] { connection_.Send(kNull, ""); };
  loaded_ = LoadPlugin(pluginPath, outputs);
  usersAtLoad_ = UsersFileTime();
  if (!loaded_) console_.Error("cannot load the plug-in " + pluginPath);
  return loaded_;
}

bool Host::RunSession() {
  console_.Info("logged in; joining channel " + options_.channel);
  queue_.Reset();
  echoes_.Reset();
  if (!EnterChat(connection_, credentials_.account, options_.channel)) return false;
  while (connection_.open()) {
    pollfd watched[3] = {
        {connection_.fd(), POLLIN, 0}, {stopFd_, POLLIN, 0}, {terminal_.fd(), POLLIN, 0}};
    poll(watched, 3, PollTimeoutMs());
    if (watched[1].revents) return true;
    if (watched[0].revents && connection_.ReadAvailable()) {
      Packet packet;
      while (connection_.NextPacket(&packet)) OnServerPacket(packet);
    }
    if (watched[2].revents) OnTypedLines();
    if (quitTyped_) return true;
    RunDueTimers();
    SendDueLines();
    TellStalledEchoes();
  }
  return false;
}

void Host::SendDueLines() {
  std::string line;
  while (connection_.open() && queue_.Pop(SteadyMs(), &line)) {
    connection_.Send(kChatCommand, PacketWriter().Text(line).body());
    const LineKind kind = KindOf(line);
    if (kind == LineKind::kEmote) echoes_.Sent(line, SteadyMs());
    // The server does not echo talk: a chat client shows its own as sent.
    if (kind == LineKind::kTalk) console_.Channel("<" + ownName_ + "> " + line);
  }
}

void Host::TellStalledEchoes() {
  for (const std::string& line : echoes_.TakeStalled(SteadyMs()))
    console_.Warning("no echo of this line " + std::to_string(EchoTracker::kStallMs / 1000) +
                     " s after it was sent: " + line +
                     " (the server has likely refused or dropped it; see its notices above). The "
                     "game waits for it; a player's .skip moves the game on.");
}

int Host::PollTimeoutMs() const {
  int64_t timeout = kLongestPollMs;
  if (const auto timer = MsUntilNextTimer()) timeout = std::min(timeout, *timer);
  const int64_t now = SteadyMs();
  if (const auto due = queue_.NextDueMs(now)) timeout = std::min(timeout, *due - now);
  if (const auto stall = echoes_.NextStallMs()) timeout = std::min(timeout, *stall - now);
  return int(std::max<int64_t>(timeout, 0));
}

void Host::OnServerPacket(const Packet& packet) {
  if (packet.id == kPing) connection_.Send(kPing, packet.body);
  ChatEventFields event;
  if (packet.id == kChatEvent && ReadChatEvent(packet.body, &event))
    OnChatEvent(packet, event);
  else
    PassPacket(packet);
}

// The echoes of the host's own emotes reach the plug-in as one event each,
// with the text the plug-in sent; everything else as it came.
void Host::OnChatEvent(const Packet& packet, const ChatEventFields& event) {
  if (event.type == bnet::kChannel) ownName_ = event.user;
  ShowChatEvent(event);
  std::string whole;
  const EchoTracker::Echo echo = event.type == bnet::kEmote && event.user == ownName_
                                     ? echoes_.OnEcho(event.text, &whole)
                                     : EchoTracker::Echo::kNotFollowed;
  if (echo == EchoTracker::Echo::kWhole)
    PassPacket({packet.id, ChatEventWithText(packet.body, event, whole)});
  else if (echo == EchoTracker::Echo::kNotFollowed)
    PassPacket(packet);
}

void Host::ShowChatEvent(const ChatEventFields& event) {
  switch (event.type) {
    case bnet::kInfo:
    case bnet::kError:
      return console_.Server(event.type == bnet::kError, event.text);
    case bnet::kChannel:
      return console_.Channel("== " + event.user + " entered the channel " + event.text);
    case bnet::kShowUser:
      return console_.Channel("--- " + event.user + " is in the channel");
    case bnet::kJoin:
      return console_.Channel("--> " + event.user + " joined the channel");
    case bnet::kLeave:
      return console_.Channel("<-- " + event.user + " left the channel");
    case bnet::kTalk:
      return console_.Channel("<" + event.user + "> " + event.text);
    case bnet::kEmote:
      return console_.Channel("* " + event.user + " " + event.text);
    case bnet::kWhisper:
      return console_.Channel("<" + event.user + " -> " + ownName_ + "> " + event.text);
    case bnet::kWhisperSent:
      return console_.Channel("<" + ownName_ + " -> " + event.user + "> " + event.text);
  }
}

void Host::OnTypedLines() {
  terminal_.ReadAvailable();
  std::string line;
  for (TerminalInput::Next next;
       (next = terminal_.NextLine(&line)) != TerminalInput::Next::kNone;) {
    if (next == TerminalInput::Next::kTooLong) {
      console_.Warning("typed line not sent: longer than " +
                       std::to_string(TerminalInput::kMaxLine) + " characters");
    } else if (!line.empty()) {
      OnTyped(line);
    }
  }
}

void Host::OnTyped(const std::string& line) {
  switch (ConsoleCommandOf(line)) {
    case ConsoleCommand::kHelp:
      for (const std::string& help : HelpLines()) console_.Info(help);
      return;
    case ConsoleCommand::kStatus:
      return ShowStatus();
    case ConsoleCommand::kQuit:
      quitTyped_ = true;
      return;
    case ConsoleCommand::kNone:
      break;
  }
  if (line[0] != '/' || !PassCommand(line.substr(1))) return Say(line);
  if (const char* mode = ModeAfter(line.substr(1))) mode_ = mode;
}

void Host::ShowStatus() {
  HostStatus status;
  status.server = options_.serverHost + ":" + std::to_string(options_.serverPort);
  status.account = ownName_.empty() ? credentials_.account : ownName_;
  status.connected = connection_.open();
  status.channel = options_.channel;
  status.mode = mode_;
  status.gameRunning = MsUntilNextTimer().has_value();
  status.questions = questions_;
  status.players = datafolder::CountPlayers();
  status.waitingLines = queue_.waiting();
  const timespec users = UsersFileTime();
  status.lastSaved = users.tv_sec != usersAtLoad_.tv_sec || users.tv_nsec != usersAtLoad_.tv_nsec
                         ? users.tv_sec
                         : 0;
  status.lastSaveFailure = lastSaveFailure_;
  for (const std::string& line : StatusLines(status)) console_.Info(line);
}

void Host::OnPluginConsole(uint32_t colour, const std::string& message) {
  console_.Plugin(colour, message);
  if (!datafolder::IsSaveFailure(message)) return;
  lastSaveFailure_ = time(nullptr);
  console_.Error(datafolder::SaveFailureReason());
}

void Host::Say(const std::string& line) {
  const std::vector<std::string> parts = SplitIntoParts(line, options_.quota);
  if (!queue_.HasRoom(parts.size())) {
    console_.Warning("line not sent: " + std::to_string(queue_.waiting()) +
                     " lines are waiting already: " + line);
    return;
  }
  if (parts.size() > 1)
    console_.Info("the server's flood quota cannot carry this line in one; it goes out in " +
                  std::to_string(parts.size()) + " parts: " + line);
  else if (NeedsParts(line, options_.quota))
    console_.Warning("the server will refuse this command, which cannot be sent in parts: " + line);
  if (KindOf(line) == LineKind::kEmote) echoes_.Expect(line, parts);
  for (const std::string& part : parts) queue_.Push(part);
}

// The plug-in's profile writes stay far below the limit; should one not, it
// is not worth the connection.
void Host::SendPacket(uint8_t id, const std::string& body) {
  if (kHeaderSize + body.size() <= kServerPacketLimit)
    connection_.Send(id, body);
  else
    console_.Warning("packet " + std::to_string(id) + " of " + std::to_string(body.size()) +
                     " bytes not sent: larger than the server accepts");
}

void Host::DropWaitingLines() {
  if (queue_.waiting() > 0)
    console_.Warning(std::to_string(queue_.waiting()) +
                     " waiting lines dropped with the connection");
  queue_.Reset();
  echoes_.Reset();
}

}  // namespace

int RunHost(const HostOptions& options, const Credentials& credentials,
            const std::string& pluginPath, int32_t questions, Console& console, int stopFd) {
  Host host(options, credentials, questions, console, stopFd);
  return host.Run(pluginPath);
}

}  // namespace bncs
