// The Battle.net chat server around the plug-in: one channel, its users, and
// the rules by which a real server treats the lines of the plug-in's account.
// It sees each line the plug-in sends through the host kit's chat observer
// and answers through the kit's packet queue, so no hook is ever called from
// inside another.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "bnet/chat_packets.h"
#include "bnet/flood_rules.h"
#include "host_kit.h"
#include "scheduler.h"
#include "transcript.h"

constexpr size_t kMaxUserName = 63;
constexpr size_t kMaxChatText = 255;
constexpr int64_t kPingIntervalMs = 60000;
constexpr char kChannelName[] = "Trivia";
constexpr char kServerName[] = "Quizlark sim";

// A name the channel accepts: 1 to 63 letters, digits and -_.[]()`#*@.
bool IsUserName(const std::string& name);

struct ServerSettings {
  std::string account;  // the plug-in's
  bool quota = false;   // a stock server's flood rule
  bool trace = false;   // show every packet
};

// Called with every line the channel sees: who said it and the text.
using ChannelWatcher = std::function<void(const std::string& user, const std::string& text)>;

// What a host does beside the channel: `line` sees every line the plug-in
// sends, as sent; `heard` the sender of each user's line just before the
// plug-in is handed it; `settled` runs once the calls into the plug-in have
// returned and what they wrote is handled.
struct PluginWatcher {
  std::function<void(const std::string& line)> line;
  std::function<void(const std::string& sender)> heard;
  std::function<void()> settled;
};

class Server {
 public:
  Server(const ServerSettings& settings, Transcript& transcript, Scheduler& scheduler);
  ~Server();

  // Logs the account on: enter chat, the channel, its users, then pings.
  void Connect();
  // Drops the connection; the host reports it to the plug-in as state (0, 0).
  void Disconnect(const std::string& why);
  bool Connected() const { return connected_; }

  // These return "" or, in one line, why they could not be done.
  // A user's line ("/me text" is an emote), joining first when needed; lines
  // of the plug-in's account are treated as the account's.
  std::string Speak(const std::string& user, const std::string& text);
  std::string Join(const std::string& user);
  std::string Leave(const std::string& user);
  bool Present(const std::string& user) const;

  // A local slash command, without its '/'; false when the plug-in did not take it.
  bool Command(const std::string& text);

  // The profile the plug-in last wrote.
  void ShowProfile();

  // Shows the console lines and handles the packets of the calls into the
  // plug-in that have just returned; due after every such call.
  void Settle();

  void WatchChannel(ChannelWatcher watcher) { watcher_ = std::move(watcher); }
  void WatchPlugin(PluginWatcher watcher) { pluginWatcher_ = std::move(watcher); }
  const std::string& Account() const { return settings_.account; }

 private:
  void OnPluginLine(const std::string& line);
  void AccountLine(const std::string& line);
  void AccountEmote(const std::string& text);
  void AccountWhisper(const std::string& line);
  void OnPluginPacket(const hostkit::SentPacket& packet);
  void ShowRecorded();
  void Send(uint32_t id, const std::string& body);
  void SendChatEvent(uint32_t type, const std::string& user, const std::string& text);
  void AddUser(const std::string& user);
  int FindUser(const std::string& name) const;
  int FindRecipient(const std::string& name) const;
  void SchedulePing();

  ServerSettings settings_;
  Transcript& transcript_;
  Scheduler& scheduler_;
  ChannelWatcher watcher_;
  PluginWatcher pluginWatcher_;
  std::vector<std::string> users_;  // in the channel besides the account, in order of joining
  bool connected_ = false;
  uint64_t connection_ = 0;  // counts log-ons: a ping belongs to one
  uint32_t pings_ = 0;
  bnet::FloodMeter quota_{bnet::FloodQuota(), kServerName};
  bool disconnectDue_ = false;
  size_t consoleShown_ = 0;
  size_t packetsHandled_ = 0;
  bool hasProfile_ = false;
  bnet::ProfileWrite profile_;
};
