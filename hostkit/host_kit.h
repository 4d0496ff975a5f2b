// The host kit: loads the plug-in library as a chat client does, through the
// host record and the three hooks, records every line and packet it sends,
// and plays the server's simplest part (echoing the plug-in's emotes) on a
// virtual clock. One plug-in per process, as with a real host.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "3_host/host_abi.h"

namespace hostkit {

struct ConsoleLine {
  uint32_t colour;
  std::string line;     // as written: "[Quizlark] text\r\n"
  std::string message;  // the text alone
};

struct ChatLine {
  int64_t atMs;  // on the platform clock
  std::string text;
};

struct SentPacket {
  uint32_t id;
  std::string body;
};

struct Recording {
  std::vector<ConsoleLine> console;
  std::vector<ChatLine> chat;
  std::vector<SentPacket> packets;
  std::vector<std::string> calls;  // every host operation by name, in order
  int periodicCalls = 0;
  int windowCalls = 0;
};

// The path of the plug-in built next to the kit.
std::string DefaultPluginPath();

// loader::Load with the kit's recorders as the host, the recording started
// afresh; the rest as the loader has them.
bool Load(const std::string& path = DefaultPluginPath(),
          uint32_t recordSize = host::kLevel3RecordSize, bool realClock = false,
          uint64_t virtualStart = 0);
void Unload();
bool Loaded();
host::HostWord* Record();
int32_t StartUpResult();

Recording& Recorded();
void ClearRecording();

// The hooks, as the host calls them. Echoes the plug-in's lines cause are
// delivered after each call returns.
int32_t Packet(uint32_t id, const std::string& body, uint32_t flag = 0);
int32_t PacketRaw(uint32_t flag, uint32_t id, const void* data, uint32_t length);
int32_t State(uint32_t state, uint32_t detail, uint32_t reserved1 = 0, uint32_t reserved2 = 0);
int32_t Command(const std::string& text);

// Chat events from the server.
int32_t Talk(const std::string& user, const std::string& text);
int32_t Emote(const std::string& user, const std::string& text);
int32_t Join(const std::string& user);
int32_t EnterChannel(const std::string& account);
int32_t EnterChat(const std::string& account);

// Moves the virtual clock on, delivering timer expiries (and their echoes).
void Advance(int64_t ms);
int64_t NowMs();

// Real time (after PlatformUseRealClock): delivers the expiries due now.
int RunDueTimers();

// A packet the server sends once the plug-in's current call has returned
// (at once when no call is under way): how a server answers what it hears.
void QueuePacket(uint32_t id, const std::string& body);

// The server echoes every "/me " line as an emote from `account`, blanks
// folded as a real server folds them; "" turns the echo off.
void SetEcho(const std::string& account);

// Called for every chat line the plug-in sends, after it is recorded; it
// answers through QueuePacket, never by calling a hook itself.
void SetChatObserver(std::function<void(const std::string&)> observer);

}  // namespace hostkit
