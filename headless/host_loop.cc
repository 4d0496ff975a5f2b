/*
 * Keeps the plug-in in a chat channel while connections come and go. Run repeats Connect, which
 * reaches the server, logs in, loads the plug-in the first time and stays in RunSession until a
 * stop or a loss. Wait serves sockets, timers and typed lines, and leaves whole packets to LogIn
 * or RunSession. What the plug-in or the operator says goes through Say into `queue_` and leaves
 * in SendDueLines; emotes are noted in `echoes_` on the way and joined again in OnChatEvent. Each
 * loop that waits ends once `stopped_` is set.
 */
#include "host_loop.h"

#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "2_data/player_database.h"
#include "bncs_connection.h"
#include "bnet/chat_packets.h"
#include "console_commands.h"
#include "data_folder.h"
#include "echo_tracker.h"
#include "history_recorder.h"
#include "line_parts.h"
#include "outgoing_queue.h"
#include "plugin_bridge.h"
#include "resolver.h"
#include "rfc3339.h"
#include "steady_clock.h"
#include "terminal_input.h"

namespace headless {

namespace {

constexpr int kFirstRetrySeconds = 1;
// The pauses run 1, 2, 4, 8, 16, 32 and then 60 s, until a steady session starts them over.
constexpr int kLongestRetrySeconds = 60;
constexpr int64_t kSteadySessionMs = 60000;  // a session this long resets the pauses
constexpr int64_t kQuotaMarginMs = 1000;     // lines may reach the server later than sent
// No wake time stands for a leader board held back by its pause, so in a quiet session this bound
// is what gets AfterPluginCalls to look at it again.
constexpr int64_t kLongestWaitMs = 1000;

std::string Seconds(int64_t ms) { return std::to_string(ms / 1000) + " s"; }

// A bound a test has shortened, in whole seconds.
void ShortenFromEnvironment(const char* variable, int64_t* boundMs) {
  // The variable can lower a bound but not raise it: with a bound of 30000, "5" gives 5000, while
  // "90", "0", or text that is no number leaves 30000.
  const char* value = getenv(variable);
  const long seconds = value ? strtol(value, nullptr, 10) : 0;
  if (seconds > 0 && seconds * 1000 < *boundMs) *boundMs = seconds * 1000;
}

// The time of the users file, which only the plug-in's saves change.
timespec UsersFileTime() {
  struct stat users;
  // Without a users file the time is zero, so the first save shows up as a change.
  return stat(data::kUsersFile, &users) == 0 ? users.st_mtim : timespec{};
}

data::WallTime NowWall() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  // Wall time counts in steps of 100 ns: half a second, 500000000 ns, adds 5000000.
  return FromUnixSeconds(now.tv_sec) + data::WallTime(now.tv_nsec / 100);
}

// Keeps references to the options, the credentials and the console, which must outlive it. The
// plug-in's callbacks hold `this`, so Run unloads the plug-in before it returns.
class Host {
 public:
  Host(const HostOptions& options, const Credentials& credentials, const HostBounds& bounds,
       int32_t questions, Console& console, int stopFd)
      : options_(options),
        credentials_(credentials),
        bounds_(bounds),
        questions_(questions),
        console_(console),
        stopFd_(stopFd),
        connection_(bounds.writeStallMs),
        queue_(options.quota, kQuotaMarginMs),
        terminal_(STDIN_FILENO),
        history_(ChosenTargets(options.history, options.noHistory, options.boardHtml,
                               options.boardJson, options.boardEverySeconds),
                 {[&console](const std::string& text) { console.Info(text); },
                  [&console](const std::string& text) { console.Warning(text); }}) {}

  int Run(const std::string& pluginPath);

 private:
  // The two kinds of loss lead to another connection; the other three end Run.
  enum class Outcome { kLost, kLostAfterSteadySession, kStopped, kRefused, kNoPlugin };

  Outcome Connect(const std::string& pluginPath);
  // Resolves the server's name and connects; false when stopped, or when
  // it failed (then said).
  bool Reach();
  bool ConnectTo(const addrinfo& address);
  LoginResult LogIn();
  bool Load(const std::string& pluginPath);
  // Runs the chat session; true when it ends by a stop, false by a loss.
  bool RunSession();
  void PauseBeforeRetry(int seconds);

  // The one place the host waits: until `untilMs` at most, for the stop
  // signals, the connection, the terminal, the plug-in's next timer and
  // `otherFd`; then serves what came, but the connection's packets, which
  // are left to the state that reads them.
  void Wait(int64_t untilMs, int otherFd = -1);
  int64_t SessionWakeMs() const;
  bool Send(uint8_t id, const std::string& body) { return connection_.Send(id, body); }

  void SendDueLines();
  void OnServerPacket(const bnet::Packet& packet);
  void OnChatEvent(const bnet::Packet& packet, const bnet::ChatEventFields& event);
  void ShowChatEvent(const bnet::ChatEventFields& event);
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
  const HostBounds bounds_;
  const int32_t questions_;
  Console& console_;
  const int stopFd_;
  bool stopped_ = false;
  Connection connection_;
  OutgoingQueue queue_;
  // Must follow the same order as `queue_`: Say fills both, SendDueLines moves both on, and they
  // are reset together.
  EchoTracker echoes_;
  // Empty until the first channel event brings it; the status then shows the login account
  // instead.
  std::string ownName_;  // as the channel shows it
  TerminalInput terminal_;
  // Set after the first login and kept over reconnects, so the game's state outlives a lost
  // connection.
  bool loaded_ = false;
  // True only within RunSession. Say refuses lines while it is false, including those the plug-in
  // says while it loads.
  bool inChat_ = false;
  const char* mode_ = kModeAtStart;  // as the typed /trivia commands set it
  timespec usersAtLoad_ = {};        // the users file's time once the plug-in had loaded it
  // 0 until a save fails.
  time_t lastSaveFailure_ = 0;
  HistoryRecorder history_;
};

int Host::Run(const std::string& pluginPath) {
  int retrySeconds = kFirstRetrySeconds;
  Outcome outcome;
  while ((outcome = Connect(pluginPath)) == Outcome::kLost ||
         outcome == Outcome::kLostAfterSteadySession) {
    connection_.Close();
    // Reset before the pause, so the first retry after a steady session comes after 1 s, however
    // long the earlier pauses had grown.
    if (outcome == Outcome::kLostAfterSteadySession) retrySeconds = kFirstRetrySeconds;
    PauseBeforeRetry(retrySeconds);
    if (stopped_) {
      outcome = Outcome::kStopped;
      break;
    }
    retrySeconds = std::min(2 * retrySeconds, kLongestRetrySeconds);
  }
  connection_.Close();
  // A run that never got past the login has no plug-in loaded, hence nothing to finish or unload.
  if (loaded_) history_.Finish(NowWall());
  if (loaded_) UnloadPlugin();
  if (outcome == Outcome::kRefused) return kExitLoginRefused;
  if (outcome == Outcome::kNoPlugin) return kExitFailed;
  console_.Info("stopped");
  return kExitStopped;
}

void Host::PauseBeforeRetry(int seconds) {
  console_.Info("reconnecting in " + std::to_string(seconds) + " s");
  // Wait returns after a second at the latest, so the pause takes several rounds. Plug-in timers
  // and typed lines are still served in each.
  const int64_t until = SteadyMs() + seconds * 1000;
  while (!stopped_ && SteadyMs() < until) Wait(until);
}

// One connection, from connecting to its loss.
Host::Outcome Host::Connect(const std::string& pluginPath) {
  console_.Info("connecting to " + options_.serverHost + ":" + std::to_string(options_.serverPort) +
                " as " + credentials_.account);
  if (!Reach()) return stopped_ ? Outcome::kStopped : Outcome::kLost;
  const LoginResult login = LogIn();
  // Looked at before the result, because a stop makes LogIn return a login that has not finished.
  if (stopped_) return Outcome::kStopped;
  // A lost connection or a bad reply may pass, so these are tried again. Any other failure is the
  // server's answer to these credentials and ends the run with kExitLoginRefused.
  if (login.status == LoginStatus::kConnectionLost || login.status == LoginStatus::kBadReply) {
    console_.Warning(DescribeFailure(login, credentials_));
    return Outcome::kLost;
  }
  if (login.status != LoginStatus::kLoggedIn) {
    console_.Error("login refused: " + DescribeFailure(login, credentials_));
    return Outcome::kRefused;
  }
  if (!loaded_ && !Load(pluginPath)) return Outcome::kNoPlugin;
  const int64_t startMs = SteadyMs();
  if (RunSession()) return Outcome::kStopped;
  console_.Warning("connection lost: " + connection_.error());
  // `inChat_` is false by now, so a line the plug-in says in answer is refused by Say and does not
  // join the queue about to be dropped.
  TellConnectionLost();
  DropWaitingLines();
  // 59999 ms keeps the growing pause, 60000 ms resets it.
  return SteadyMs() - startMs >= kSteadySessionMs ? Outcome::kLostAfterSteadySession
                                                  : Outcome::kLost;
}

bool Host::Reach() {
  const std::string server = options_.serverHost + ":" + std::to_string(options_.serverPort);
  // This deadline covers the name lookup alone. ConnectTo gives each address a fresh one, so with
  // a bound of 10 s, a slow lookup and two silent addresses can take close to 30 s.
  const int64_t deadline = SteadyMs() + bounds_.connectMs;
  Resolver resolver(options_.serverHost, options_.serverPort);
  while (!stopped_ && !resolver.done()) {
    if (SteadyMs() >= deadline) {
      console_.Warning("cannot resolve " + options_.serverHost + ": no answer within " +
                       Seconds(bounds_.connectMs));
      return false;
    }
    Wait(deadline, resolver.fd());
  }
  if (stopped_) return false;
  if (!resolver.addresses()) {
    console_.Warning(resolver.error());
    return false;
  }
  // The addresses belong to `resolver`, which has to live through this loop. They are tried in
  // order until one connects; a stop that arrives just as one does still returns false.
  for (const addrinfo* address = resolver.addresses(); address; address = address->ai_next)
    if (ConnectTo(*address) || stopped_) return !stopped_;
  console_.Warning("cannot connect to " + server + ": " + connection_.error());
  return false;
}

bool Host::ConnectTo(const addrinfo& address) {
  const int64_t deadline = SteadyMs() + bounds_.connectMs;
  if (!connection_.BeginConnect(address)) return false;
  // Wait completes the connection attempt once the socket reports an event; this loop watches the
  // state and the deadline.
  while (!stopped_ && connection_.connecting()) {
    if (SteadyMs() >= deadline)
      return connection_.Fail("no answer within " + Seconds(bounds_.connectMs));
    Wait(deadline);
  }
  // A stop in mid-attempt leaves the connection still connecting, which must not count as reached.
  return connection_.open() && !connection_.connecting();
}

// One deadline for the whole login: neither pings nor a packet that comes
// in pieces put it off.
LoginResult Host::LogIn() {
  const int64_t deadline = SteadyMs() + bounds_.loginMs;
  Login login(credentials_, NewClientToken(),
              [this](uint8_t id, const std::string& body) { return Send(id, body); });
  login.Start();
  bnet::Packet packet;
  // Packets already received are handed over before the connection is looked at, so a refusal
  // followed at once by a close can still be told as a refusal.
  for (;;) {
    while (!login.done() && connection_.NextPacket(&packet)) login.OnPacket(packet);
    // A login that ended by a lost connection is not returned as it stands: the branches below
    // report the connection's own reason and the reply that was awaited.
    const bool ended = login.done() && login.result().status != LoginStatus::kConnectionLost;
    if (stopped_ || ended) return login.result();
    LoginResult lost;
    if (!connection_.open()) {
      lost.fault =
          connection_.error() + ", before the answer to " + bnet::PacketName(login.awaited());
      return lost;
    }
    if (SteadyMs() >= deadline) {
      lost.fault = "no answer to " + bnet::PacketName(login.awaited()) + " within the login's " +
                   Seconds(bounds_.loginMs);
      // Tells a server that fell silent from one that stopped in the middle of a packet.
      if (const size_t partial = connection_.partialBytes())
        lost.fault += " (" + std::to_string(partial) + " bytes of a packet came, not the rest)";
      return lost;
    }
    Wait(deadline);
  }
}

bool Host::Load(const std::string& pluginPath) {
  PluginOutputs outputs;
  outputs.chat = [this](const std::string& line) {
    // The history hears the line before Say does, so the event is recorded even when the line
    // cannot be sent.
    history_.OnPluginLine(line, NowWall());
    Say(line);
  };
  outputs.packet = [this](uint8_t id, const std::string& body) { SendPacket(id, body); };
  outputs.console = [this](uint32_t colour, const std::string& message) {
    OnPluginConsole(colour, message);
  };
  outputs.periodic = [this] { Send(bnet::kNull, ""); };
  loaded_ = LoadPlugin(pluginPath, outputs);
  // Taken after the load, so that a write during loading is not shown as a save of this session.
  usersAtLoad_ = UsersFileTime();
  // The history reads the users file here, so it starts after the plug-in has loaded.
  if (loaded_) history_.Start(NowWall());
  if (!loaded_) console_.Error("cannot load the plug-in " + pluginPath);
  return loaded_;
}

bool Host::RunSession() {
  console_.Info("logged in; joining channel " + options_.channel);
  // Leftovers would spoil both: an old line would go out in the new session, and an old emote
  // would wait for an echo that cannot come.
  queue_.Reset();
  echoes_.Reset();
  inChat_ = true;
  EnterChat([this](uint8_t id, const std::string& body) { return Send(id, body); },
            credentials_.account, options_.channel);
  // The order within a turn matters. Packets go first, since the plug-in's answers to them join
  // the queue; lines already due then leave in the same turn. The wake time is worked out last,
  // from what is still waiting.
  while (!stopped_ && connection_.open()) {
    bnet::Packet packet;
    while (connection_.open() && connection_.NextPacket(&packet)) OnServerPacket(packet);
    SendDueLines();
    TellStalledEchoes();
    Wait(SessionWakeMs());
  }
  inChat_ = false;
  // When a stop and a loss fall together, the stop wins and there is no reconnect.
  return stopped_;
}

void Host::Wait(int64_t untilMs, int otherFd) {
  const int64_t now = SteadyMs();
  // The earliest reason to wake wins. At 5000 with `untilMs` 20000, the cap gives 6000; a plug-in
  // timer due in 300 ms brings it to 5300, and poll waits 300 ms. A time already past is raised to
  // a wait of 0, as a negative timeout would block without end.
  int64_t wakeMs = std::min(untilMs, now + kLongestWaitMs);
  if (const auto stallAt = connection_.WriteStallAtMs()) wakeMs = std::min(wakeMs, *stallAt);
  if (loaded_)
    if (const auto timer = MsUntilNextTimer()) wakeMs = std::min(wakeMs, now + *timer);
  // poll skips negative descriptors, which is how an absent `otherFd` and the terminal before the
  // plug-in is loaded are left out.
  pollfd watched[4] = {{stopFd_, POLLIN, 0},
                       {connection_.fd(), connection_.events(), 0},
                       {loaded_ ? terminal_.fd() : -1, POLLIN, 0},
                       {otherFd, POLLIN, 0}};
  // A stop signal interrupts the wait after it has made its descriptor
  // readable: the next wait sees it.
  if (poll(watched, 4, int(std::max<int64_t>(wakeMs - now, 0))) < 0) return;
  if (watched[0].revents) {
    // Returns before anything else is served, so no more input or timers reach the plug-in from
    // this wait.
    stopped_ = true;
    return;
  }
  const short events = watched[1].revents;
  // Any event will do, because a failed attempt may report itself as an error or hang-up and not
  // as writable.
  if (connection_.connecting() && events) connection_.FinishConnect();
  // Asked afresh, since FinishConnect may just have opened the connection or failed.
  if (connection_.open() && !connection_.connecting()) {
    if (events & POLLOUT) connection_.Flush();
    // A hang-up or error is read as well, so that the loss is noticed even when no data came with
    // it.
    if (events & (POLLIN | POLLHUP | POLLERR)) connection_.ReadAvailable();
    // Runs without regard to events: a peer that takes no data causes none.
    connection_.CheckWriting();
  }
  if (watched[2].revents) OnTypedLines();
  // Outside the connection checks, so the plug-in's timers also run during reconnects and pauses.
  if (loaded_) RunDueTimers();
  // After each save of the users file, the history and the board follow.
  if (loaded_) history_.AfterPluginCalls(NowWall());
}

int64_t Host::SessionWakeMs() const {
  int64_t wakeMs = SteadyMs() + kLongestWaitMs;
  // Plug-in timers and write stalls are missing here because Wait adds them itself.
  if (const auto due = queue_.NextDueMs(SteadyMs())) wakeMs = std::min(wakeMs, *due);
  if (const auto stall = echoes_.NextStallMs()) wakeMs = std::min(wakeMs, *stall);
  return wakeMs;
}

void Host::SendDueLines() {
  std::string line;
  // Pop holds back lines that are not due yet; they stay for a later turn.
  while (connection_.open() && queue_.Pop(SteadyMs(), &line)) {
    Send(bnet::kChatCommand, bnet::PacketWriter().Text(line).body());
    const bnet::LineKind kind = bnet::KindOf(line);
    // Must mirror Say, which announces emotes alone to the tracker. Marking any other line as sent
    // would stamp a part that has not left.
    if (kind == bnet::LineKind::kEmote) echoes_.Sent(line, SteadyMs());
    // The server does not echo talk: a chat client shows its own as sent.
    if (kind == bnet::LineKind::kTalk) console_.Channel("<" + ownName_ + "> " + line);
  }
}

void Host::TellStalledEchoes() {
  for (const std::string& line : echoes_.TakeStalled(SteadyMs()))
    console_.Warning("no echo of this line " + std::to_string(EchoTracker::kStallMs / 1000) +
                     " s after it was sent: " + line +
                     " (the server has likely refused or dropped it; see its notices above). The "
                     "game waits for it; a player's .skip moves the game on.");
}

void Host::OnServerPacket(const bnet::Packet& packet) {
  // The ping is answered here with its own body, and the packet still goes on to the plug-in
  // below.
  if (packet.id == bnet::kPing) Send(bnet::kPing, packet.body);
  bnet::ChatEventFields event;
  if (packet.id == bnet::kChatEvent && bnet::ReadChatEvent(packet.body, &event))
    OnChatEvent(packet, event);
  else
    PassPacket(packet);
}

// The echoes of the host's own emotes reach the plug-in as one event each,
// with the text the plug-in sent; everything else as it came.
void Host::OnChatEvent(const bnet::Packet& packet, const bnet::ChatEventFields& event) {
  // Set first, because the display and the comparison with the sender below both use it.
  if (event.type == bnet::kChannel) ownName_ = event.user;
  ShowChatEvent(event);
  std::string whole;
  // Another user's emote with the same words must not count as an echo, so the sender is compared
  // too.
  const EchoTracker::Echo echo = event.type == bnet::kEmote && event.user == ownName_
                                     ? echoes_.OnEcho(event.text, &whole)
                                     : EchoTracker::Echo::kNotFollowed;
  // The plug-in answers a line within the call that hands it over: a skip
  // it says then is this line's doing.
  if ((event.type == bnet::kTalk || event.type == bnet::kEmote) && echo != EchoTracker::Echo::kPart)
    history_.OnChannelLine(event.user);
  // For an emote sent in two parts, the first echo is kPart: shown on the console but kept from
  // the plug-in. The second is kWhole and reaches it as one event with the full text.
  if (echo == EchoTracker::Echo::kWhole)
    PassPacket({packet.id, bnet::ChatEventWithText(packet.body, event, whole)});
  else if (echo == EchoTracker::Echo::kNotFollowed)
    PassPacket(packet);
}

void Host::ShowChatEvent(const bnet::ChatEventFields& event) {
  // Events of other types show nothing, but OnChatEvent still passes them on.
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
  // Takes all complete lines, since one read may bring several. Empty ones are skipped, and
  // OnTyped relies on that when it looks at the first character.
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
      stopped_ = true;
      return;
    case ConsoleCommand::kNone:
      break;
  }
  // A slash command that PassCommand turns down goes out through Say as typed, slash included, so
  // the server's own commands can be used from the console.
  if (line[0] != '/' || !PassCommand(line.substr(1))) return Say(line);
  // A command that sets no mode gives null and leaves `mode_` as it was.
  if (const char* mode = ModeAfter(line.substr(1))) mode_ = mode;
}

void Host::ShowStatus() {
  HostStatus status;
  status.server = options_.serverHost + ":" + std::to_string(options_.serverPort);
  status.account = ownName_.empty() ? credentials_.account : ownName_;
  status.connected = connection_.open() && !connection_.connecting();
  status.channel = options_.channel;
  status.mode = mode_;
  // A pending plug-in timer is taken as the sign of a running game.
  status.gameRunning = MsUntilNextTimer().has_value();
  status.questions = questions_;
  status.players = datafolder::CountPlayers();
  status.waitingLines = queue_.waiting();
  const timespec users = UsersFileTime();
  // Nanoseconds are compared too, so a save within the same second as the load is seen. An
  // unchanged time is reported as 0.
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
  // Looked into at once, while the cause of the failure is likely still there to be found.
  console_.Error(datafolder::SaveFailureReason());
}

void Host::Say(const std::string& line) {
  if (!inChat_) {
    console_.Warning("line not sent: not in the channel while the connection is down: " + line);
    return;
  }
  const std::vector<std::string> parts = SplitIntoParts(line, options_.quota);
  // All parts must fit or none is queued, so a full queue cannot cut an emote short.
  if (!queue_.HasRoom(parts.size())) {
    console_.Warning("line not sent: " + std::to_string(queue_.waiting()) +
                     " lines are waiting already: " + line);
    return;
  }
  if (parts.size() > 1)
    console_.Info("the server's flood quota cannot carry this line in one; it goes out in " +
                  std::to_string(parts.size()) + " parts: " + line);
  else if (bnet::NeedsParts(line, options_.quota))
    console_.Warning("the server will refuse this command, which cannot be sent in parts: " + line);
  // Called with the very parts pushed below and before they can leave, so that each Sent finds its
  // emote.
  if (bnet::KindOf(line) == bnet::LineKind::kEmote) echoes_.Expect(line, parts);
  for (const std::string& part : parts) queue_.Push(part);
}

// The plug-in's profile writes stay far below the limit; should one not, it
// is not worth the connection.
void Host::SendPacket(uint8_t id, const std::string& body) {
  // The limit covers header and body together.
  if (bnet::kHeaderSize + body.size() <= bnet::kServerPacketLimit)
    Send(id, body);
  else
    console_.Warning("packet " + std::to_string(id) + " of " + std::to_string(body.size()) +
                     " bytes not sent: larger than the server accepts");
}

void Host::DropWaitingLines() {
  // The count has to be read before the reset clears it.
  if (queue_.waiting() > 0)
    console_.Warning(std::to_string(queue_.waiting()) +
                     " waiting lines dropped with the connection");
  queue_.Reset();
  echoes_.Reset();
}

}  // namespace

HostBounds BoundsForThisRun() {
  HostBounds bounds;
  // Only the login and write-stall bounds can be shortened this way; the connect bound keeps its
  // default.
  ShortenFromEnvironment("QUIZLARK_TEST_LOGIN_SECONDS", &bounds.loginMs);
  ShortenFromEnvironment("QUIZLARK_TEST_STALL_SECONDS", &bounds.writeStallMs);
  return bounds;
}

int RunHost(const HostOptions& options, const Credentials& credentials, const HostBounds& bounds,
            const std::string& pluginPath, int32_t questions, Console& console, int stopFd) {
  // Lives for this one call, so the caller's references stay valid throughout, and the result is
  // the process's exit status.
  Host host(options, credentials, bounds, questions, console, stopFd);
  return host.Run(pluginPath);
}

}  // namespace headless
