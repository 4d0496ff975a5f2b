/*
 * Drives the plug-in through the loader, records what it does and plays back the server's answers.
 * Every hook call goes through IntoPlugin, which counts the nesting, while the handlers fill the
 * recording and queue packets in the one shared Kit. DeliverPending feeds those packets back once
 * no call is under way, so the plug-in is never entered by an echo while it is still sending the
 * line.
 */
#include "host_kit.h"

#include <string.h>

#include <deque>

#include "1_platform/platform_control.h"
#include "bnet/chat_packets.h"
#include "loader/plugin_loader.h"

#ifndef QUIZLARK_PLUGIN_PATH
// The build may define the path. This bare name has no slash, so dlopen looks for it on the
// library search path.
#define QUIZLARK_PLUGIN_PATH "quizlark.so"
#endif

namespace hostkit {

namespace {

struct Kit {
  Recording recording;
  std::string echoAccount;
  std::deque<SentPacket> pendingPackets;  // packets the server owes
  std::function<void(const std::string&)> observer;
  int depth = 0;  // nesting of calls into the plug-in
};

Kit kit;

// Runs while the plug-in is still sending, so the echo is only queued. The observer comes last,
// which puts the packets it queues behind the echo of the same line.
void OnChat(const std::string& line) {
  kit.recording.chat.push_back({PlatformNowMs(), line});
  if (!kit.echoAccount.empty() && line.compare(0, 4, "/me ") == 0)
    kit.pendingPackets.push_back(
        {bnet::kChatEvent,
         bnet::ChatEvent(bnet::kEmote, kit.echoAccount, bnet::FoldBlanks(line.substr(4)))});
  if (kit.observer) kit.observer(line);
}

void OnCalled(const char* operation) {
  kit.recording.calls.push_back(operation);
  if (strcmp(operation, "GetHostWindow") == 0) ++kit.recording.windowCalls;
}

loader::HostHandlers Recorders() {
  loader::HostHandlers handlers;
  handlers.packet = [](uint32_t id, const std::string& body) {
    kit.recording.packets.push_back({id, body});
  };
  handlers.chat = OnChat;
  handlers.console = [](uint32_t colour, const std::string& line) {
    kit.recording.console.push_back({colour, line, loader::ConsoleMessage(line)});
  };
  handlers.periodic = [] { ++kit.recording.periodicCalls; };
  handlers.called = OnCalled;
  return handlers;
}

// Delivers the echoes the server owes, once the outermost call has returned.
void DeliverPending() {
  if (kit.depth > 0) return;
  while (!kit.pendingPackets.empty() && loader::Loaded()) {
    // Copied and removed before the call, because delivering a packet can queue more and re-enter
    // this function. The nested run then empties the queue in order, and this loop finds nothing
    // left.
    const SentPacket packet = kit.pendingPackets.front();
    kit.pendingPackets.pop_front();
    PacketRaw(0, packet.id, packet.body.data(), uint32_t(packet.body.size()));
  }
}

// The way in for every hook and timer call. The depth drops before delivery, or DeliverPending
// would return at once.
template <typename Call>
int32_t IntoPlugin(Call call) {
  ++kit.depth;
  const int32_t result = call();
  --kit.depth;
  DeliverPending();
  return result;
}

}  // namespace

std::string DefaultPluginPath() { return QUIZLARK_PLUGIN_PATH; }

// The recording is cleared before loading so that it holds what start-up sends. The echo account
// and the observer are not reset and carry over to the next load.
bool Load(const std::string& path, uint32_t recordSize, bool realClock, uint64_t virtualStart) {
  Unload();
  kit.recording = Recording();
  ++kit.depth;  // start-up is a call into the plug-in too
  const bool loaded = loader::Load(path, Recorders(), recordSize, realClock, virtualStart);
  --kit.depth;
  DeliverPending();
  return loaded;
}

void Unload() {
  loader::Unload();
  kit.pendingPackets.clear();
}

bool Loaded() { return loader::Loaded(); }

host::HostWord* Record() { return loader::Record(); }

int32_t StartUpResult() { return loader::StartUpResult(); }

// Gives the live recording, not a copy: it goes on growing, and ClearRecording empties it in
// place.
Recording& Recorded() { return kit.recording; }

void ClearRecording() { kit.recording = Recording(); }

int32_t PacketRaw(uint32_t flag, uint32_t id, const void* data, uint32_t length) {
  return IntoPlugin([&] { return loader::Packet(flag, id, data, length); });
}

int32_t Packet(uint32_t id, const std::string& body, uint32_t flag) {
  return PacketRaw(flag, id, body.data(), uint32_t(body.size()));
}

int32_t State(uint32_t state, uint32_t detail, uint32_t reserved1, uint32_t reserved2) {
  return IntoPlugin([&] { return loader::State(state, detail, reserved1, reserved2); });
}

int32_t Command(const std::string& text) {
  return IntoPlugin([&] { return loader::Command(text); });
}

int32_t Talk(const std::string& user, const std::string& text) {
  return Packet(bnet::kChatEvent, bnet::ChatEvent(bnet::kTalk, user, text));
}

int32_t Emote(const std::string& user, const std::string& text) {
  return Packet(bnet::kChatEvent, bnet::ChatEvent(bnet::kEmote, user, text));
}

int32_t Join(const std::string& user) {
  return Packet(bnet::kChatEvent, bnet::ChatEvent(bnet::kJoin, user, ""));
}

int32_t EnterChannel(const std::string& account) {
  return Packet(bnet::kChatEvent, bnet::ChatEvent(bnet::kChannel, account, "Trivia"));
}

int32_t EnterChat(const std::string& account) {
  return Packet(bnet::kEnterChat, bnet::EnterChat(account, account));
}

// The target is fixed first. Expiries are then taken one at a time, so the echoes of one are
// delivered before the next runs, and the last step covers whatever time is left.
void Advance(int64_t ms) {
  const int64_t until = PlatformNowMs() + ms;
  while (IntoPlugin([&] { return int32_t(PlatformDeliverNext(until)); })) {
  }
  PlatformAdvance(until - PlatformNowMs());
}

int64_t NowMs() { return PlatformNowMs(); }

// Runs all due timers as a single call, so their echoes wait until the last has finished.
int RunDueTimers() {
  return IntoPlugin([] { return int32_t(PlatformRunDueTimers()); });
}

// From inside a handler the packet stays queued, since the depth is above 0; otherwise it is
// delivered before this returns.
void QueuePacket(uint32_t id, const std::string& body) {
  kit.pendingPackets.push_back({id, body});
  DeliverPending();
}

void SetEcho(const std::string& account) { kit.echoAccount = account; }

void SetChatObserver(std::function<void(const std::string&)> observer) {
  kit.observer = std::move(observer);
}

}  // namespace hostkit
