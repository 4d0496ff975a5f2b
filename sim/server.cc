/*
 * Plays the server's side of the chat in both directions. Speak, Join and Leave check a user's
 * action, update the user list, show it and queue chat events for the plug-in. The plug-in's chat
 * lines arrive through the observer and go to AccountLine, which applies the flood quota and then
 * acts by kind of line. Its console lines and packets are read from the host kit's recording by
 * ShowRecorded. Settle ends each round: it empties that recording, carries out a disconnect that
 * has come due and then tells the plug-in's watcher.
 */
#include "server.h"

#include <string.h>

#include "2_data/text.h"
#include "bnet/account_names.h"
#include "bnet/server_notices.h"
#include "data_folder.h"
#include "packet_trace.h"
#include "text.h"

namespace {

constexpr char kNameSymbols[] = "-_.[]()`#*@";

}  // namespace

// Length is checked in bytes, and letters are ASCII ones in either case, since each character is
// folded to lower case before the comparison.
bool IsUserName(const std::string& name) {
  if (name.empty() || name.size() > kMaxUserName) return false;
  for (char c : name) {
    const bool letterOrDigit =
        (c >= '0' && c <= '9') || (data::FoldLower(c) >= 'a' && data::FoldLower(c) <= 'z');
    if (!letterOrDigit && !strchr(kNameSymbols, c)) return false;
  }
  return true;
}

Server::Server(const ServerSettings& settings, Transcript& transcript, Scheduler& scheduler)
    : settings_(settings), transcript_(transcript), scheduler_(scheduler) {
  hostkit::SetChatObserver([this](const std::string& line) { OnPluginLine(line); });
}

// The observer holds `this`, so it must be taken away before the server is gone.
Server::~Server() { hostkit::SetChatObserver(nullptr); }

void Server::Connect() {
  connected_ = true;
  // A new number makes the pings of any earlier connection stale.
  ++connection_;
  // Each log-on starts with a fresh meter, so charges from before a disconnect do not count
  // against the account.
  quota_ = bnet::FloodMeter(bnet::FloodQuota(), kServerName);
  transcript_.Show(Shown::kPresence,
                   "== " + Account() + " entered chat and the channel " + kChannelName);
  Send(bnet::kEnterChat, bnet::EnterChat(Account(), Account()));
  SendChatEvent(bnet::kChannel, Account(), kChannelName);
  // Users stay in the list through a disconnect, so a reconnect shows the plug-in the same channel
  // again.
  for (const std::string& user : users_) SendChatEvent(bnet::kShowUser, user, "");
  SchedulePing();
  Settle();
}

void Server::Disconnect(const std::string& why) {
  // Cleared before the plug-in hears of the drop, so that lines it sends in response are shown as
  // not sent.
  connected_ = false;
  ++connection_;
  transcript_.Show(Shown::kServer, "disconnected: " + why);
  hostkit::State(0, 0);
  Settle();
}

// Every check comes before the first change, so a refused line neither adds the user nor shows
// anything. Text typed for the plug-in's own account takes the same path as the lines it sends,
// flood quota included, but without the plug-in watcher's `line`.
std::string Server::Speak(const std::string& user, const std::string& text) {
  if (!IsUserName(user)) return "\"" + user.substr(0, kMaxUserName) + "\" is not a user name";
  if (text.empty()) return "nothing to say";
  if (text.size() > kMaxChatText)
    return "a chat line holds at most " + std::to_string(kMaxChatText) + " characters";
  if (!connected_) return "not connected (type /reconnect)";
  if (bnet::SameAccount(user, Account())) {
    AccountLine(text);
    Settle();
    return "";
  }
  const bool emote = StartsWith(text, "/me ");
  if (!emote && StartsWith(text, "/"))
    return "of the players' slash commands only /me is simulated";
  const std::string said = emote ? bnet::FoldBlanks(text.substr(4)) : text;
  if (said.empty()) return "nothing to say";
  if (FindUser(user) < 0) AddUser(user);
  // The name as listed, which is what the channel shows even if `user` spells the same account
  // differently.
  const std::string name = users_[FindUser(user)];
  transcript_.Show(emote ? Shown::kEmote : Shown::kTalk,
                   emote ? "* " + name + " " + said : "<" + name + "> " + said);
  if (watcher_) watcher_(name, said);
  // Handed over at once: a user speaks between the calls into the plug-in.
  if (pluginWatcher_.heard) pluginWatcher_.heard(name);
  SendChatEvent(emote ? bnet::kEmote : bnet::kTalk, name, said);
  Settle();
  return "";
}

// The user list never gets an account twice through here or Speak: both look it up before AddUser,
// which does not check.
std::string Server::Join(const std::string& user) {
  if (!IsUserName(user)) return "\"" + user.substr(0, kMaxUserName) + "\" is not a user name";
  if (bnet::SameAccount(user, Account())) return user + " is the plug-in's account";
  if (FindUser(user) >= 0) return user + " is already in the channel";
  if (!connected_) return "not connected (type /reconnect)";
  AddUser(user);
  Settle();
  return "";
}

std::string Server::Leave(const std::string& user) {
  if (bnet::SameAccount(user, Account())) return "the plug-in's account stays; /quit ends the sim";
  const int at = FindUser(user);
  if (at < 0) return "\"" + user.substr(0, kMaxUserName) + "\" is not in the channel";
  if (!connected_) return "not connected (type /reconnect)";
  // Copied, because the erase below would leave a reference into the list pointing at another user
  // or past the end.
  const std::string name = users_[at];
  users_.erase(users_.begin() + at);
  transcript_.Show(Shown::kPresence, "<-- " + name + " left the channel");
  SendChatEvent(bnet::kLeave, name, "");
  Settle();
  return "";
}

bool Server::Present(const std::string& user) const { return FindUser(user) >= 0; }

bool Server::Command(const std::string& text) {
  const bool taken = hostkit::Command(text) != 0;
  Settle();
  return taken;
}

void Server::ShowProfile() {
  if (!hasProfile_) {
    transcript_.Show(Shown::kSim, "the plug-in has not written its profile yet");
    return;
  }
  transcript_.Show(Shown::kServer, "profile of " + profile_.account + ", location \"" +
                                       profile_.location + "\", description:");
  transcript_.ShowLines(Shown::kServer, profile_.description);
}

// The two counters are positions in the recording, so they go back to 0 together with clearing it;
// otherwise the next round's first entries would be skipped.
void Server::Settle() {
  ShowRecorded();
  hostkit::ClearRecording();
  consoleShown_ = 0;
  packetsHandled_ = 0;
  if (disconnectDue_) {
    // Cleared first, because Disconnect calls Settle again and would otherwise disconnect without
    // end.
    disconnectDue_ = false;
    Disconnect("flooding: the quota total reached " +
               std::to_string(bnet::FloodQuota().disconnectAt));
  }
  if (pluginWatcher_.settled) pluginWatcher_.settled();
}

// The observer: runs inside a call into the plug-in, so it only queues.
void Server::OnPluginLine(const std::string& line) {
  // Keeps the transcript in the order of writing: without it, console lines would appear only at
  // Settle, after the chat line that followed them.
  ShowRecorded();  // the console lines written before this one
  if (settings_.trace) transcript_.Show(Shown::kTrace, "plug-in -> server line \"" + line + "\"");
  if (pluginWatcher_.line) pluginWatcher_.line(line);
  if (!connected_) {
    transcript_.Show(Shown::kSim, "not connected, not sent: " + line);
    return;
  }
  AccountLine(line);
}

// Handles a line as sent by the plug-in's account. With the quota on, a line over it goes no
// further: the account gets the meter's notices as error events and the channel hears nothing.
void Server::AccountLine(const std::string& line) {
  if (settings_.quota) {
    const bnet::FloodMeter::Verdict verdict = quota_.Charge(line, hostkit::NowMs() / 1000);
    if (!verdict.passed) {
      transcript_.Show(Shown::kServer, "refused, over the flood quota (total " +
                                           std::to_string(quota_.Total()) + "): " + line);
      for (const std::string& notice : verdict.notices) SendChatEvent(bnet::kError, "", notice);
      // Only noted here, since this may run inside a call into the plug-in, where reporting the
      // new state would call it again. Settle does the disconnect.
      if (verdict.disconnect) disconnectDue_ = true;
      return;
    }
  }
  switch (bnet::KindOf(line)) {
    case bnet::LineKind::kEmote:
      return AccountEmote(bnet::FoldBlanks(bnet::TextOf(line)));
    case bnet::LineKind::kWhisper:
      return AccountWhisper(line);
    case bnet::LineKind::kCommand:
      transcript_.Show(Shown::kServer, "not a valid command: " + line);
      return SendChatEvent(bnet::kError, "", bnet::kUnknownCommand);
    case bnet::LineKind::kTalk:
      // The channel hears plain talk; the sender gets no echo of it.
      transcript_.Show(Shown::kTalk, "<" + Account() + "> " + line);
      if (watcher_) watcher_(Account(), line);
      return;
  }
}

void Server::AccountEmote(const std::string& folded) {
  if (folded.empty()) return;
  transcript_.Show(Shown::kEmote, "* " + Account() + " " + folded);
  if (watcher_) watcher_(Account(), folded);
  // Unlike plain talk, an emote comes back to the account that sent it.
  SendChatEvent(bnet::kEmote, Account(), folded);
}

// "/w NAME text": only NAME sees it; the sender is told whom it reached.
void Server::AccountWhisper(const std::string& line) {
  const std::string name = bnet::WhisperName(line);
  const std::string text = bnet::FoldBlanks(bnet::TextOf(line));
  if (text.empty()) return;
  // Looked up before anything is shown, so an unknown name gives the sender an error event instead
  // of a receipt.
  const int at = FindRecipient(name);
  if (at < 0) {
    transcript_.Show(Shown::kServer, "whisper to " + name + " not delivered: not logged on");
    SendChatEvent(bnet::kError, "", bnet::kNotLoggedOn);
    return;
  }
  transcript_.Show(Shown::kWhisper, "<" + Account() + " -> " + users_[at] + "> " + text);
  SendChatEvent(bnet::kWhisperSent, users_[at], text);
}

void Server::OnPluginPacket(const hostkit::SentPacket& packet) {
  if (settings_.trace)
    transcript_.Show(Shown::kTrace, "plug-in -> server " + PacketId(packet.id) + ", " +
                                        std::to_string(packet.body.size()) + " bytes");
  if (!connected_) {
    transcript_.Show(Shown::kSim, "not connected, packet " + PacketId(packet.id) + " not sent");
    return;
  }
  // Decoded into a local first, so a malformed write or one for another account leaves the last
  // accepted profile in place.
  bnet::ProfileWrite profile;
  if (packet.id != bnet::kWriteUserData) {
    transcript_.Show(Shown::kServer, "ignored packet " + PacketId(packet.id));
  } else if (!bnet::DecodeProfileWrite(packet.body, &profile)) {
    transcript_.Show(Shown::kServer, "refused a malformed profile write of " +
                                         std::to_string(packet.body.size()) + " bytes");
  } else if (!bnet::SameAccount(profile.account, Account())) {
    transcript_.Show(Shown::kServer,
                     "refused a profile write for another account: " + profile.account);
  } else {
    profile_ = profile;
    hasProfile_ = true;
  }
}

// Picks up where the last call stopped, as it runs both before a chat line and at Settle. If two
// of three console lines were shown before a chat line, Settle shows just the third.
void Server::ShowRecorded() {
  const hostkit::Recording& recording = hostkit::Recorded();
  for (; consoleShown_ < recording.console.size(); ++consoleShown_) {
    const hostkit::ConsoleLine& line = recording.console[consoleShown_];
    transcript_.Console(line.colour, line.message);
    if (datafolder::IsSaveFailure(line.message))
      transcript_.Show(Shown::kSim, datafolder::SaveFailureReason());
  }
  for (; packetsHandled_ < recording.packets.size(); ++packetsHandled_)
    OnPluginPacket(recording.packets[packetsHandled_]);
}

// Queued: delivered once the plug-in's current call returns, or at once.
void Server::Send(uint32_t id, const std::string& body) {
  if (settings_.trace) transcript_.Show(Shown::kTrace, DescribeServerPacket(id, body));
  hostkit::QueuePacket(id, body);
}

void Server::SendChatEvent(uint32_t type, const std::string& user, const std::string& text) {
  Send(bnet::kChatEvent, bnet::ChatEvent(type, user, text));
}

void Server::AddUser(const std::string& user) {
  users_.push_back(user);
  transcript_.Show(Shown::kPresence, "--> " + user + " joined the channel");
  SendChatEvent(bnet::kJoin, user, "");
}

// Gives the position in `users_`, or -1 when nobody matches; callers must test it before using it
// as an index.
int Server::FindUser(const std::string& name) const {
  for (size_t i = 0; i < users_.size(); ++i)
    if (bnet::SameAccount(users_[i], name)) return int(i);
  return -1;
}

// By the whole name or its account part (after a '*'), as the plug-in names
// whom it whispers.
int Server::FindRecipient(const std::string& name) const {
  // For a user "Ann*ann77" the star is at 3, so both the whole name and "ann77" match. The first
  // match in order of joining wins.
  for (size_t i = 0; i < users_.size(); ++i) {
    const size_t star = users_[i].find('*');
    if (bnet::SameAccount(users_[i], name) ||
        (star != std::string::npos && bnet::SameAccount(users_[i].substr(star + 1), name)))
      return int(i);
  }
  return -1;
}

// Each ping books the next one, so a single call per log-on keeps them going. The connection
// number is captured by value to remember which log-on the ping belongs to.
void Server::SchedulePing() {
  const uint64_t connection = connection_;
  scheduler_.At(hostkit::NowMs() + kPingIntervalMs, [this, connection] {
    // A stale ping sends nothing and books no successor. After Connect, Disconnect and Connect the
    // number has gone from 1 to 3, so a ping holding 1 ends here and the new chain runs alone.
    if (connection != connection_) return;
    Send(bnet::kPing, bnet::Ping(++pings_));
    Settle();
    SchedulePing();
  });
}
