#include "host_kit.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include <deque>

#include "bnet_packets.h"
#include "platform/platform_control.h"

#ifndef QUIZLARK_PLUGIN_PATH
#define QUIZLARK_PLUGIN_PATH "quizlark.so"
#endif

namespace hostkit {

namespace {

constexpr char kConsolePrefix[] = "[Quizlark] ";

struct Kit {
  void* library = nullptr;
  HostWord record[kHostRecordSlots] = {};
  int32_t startUpResult = 0;
  Recording recording;
  uint32_t colour = 0;
  std::string echoAccount;
  std::deque<SentPacket> pendingPackets;  // packets the server owes
  std::function<void(const std::string&)> observer;
  int depth = 0;  // nesting of calls into the plug-in
};

Kit kit;
int windowToken;  // the host window is this object's address

void QL_CALL SendPacket(uint32_t id, const void* body, uint32_t length) {
  kit.recording.calls.push_back("SendPacket");
  kit.recording.packets.push_back({id, std::string(static_cast<const char*>(body), length)});
}

void QL_CALL SendChat(const char* text, uint32_t) {
  kit.recording.calls.push_back("SendChat");
  kit.recording.chat.push_back({PlatformNowMs(), text});
  const std::string line = text;
  if (!kit.echoAccount.empty() && line.compare(0, 4, "/me ") == 0)
    kit.pendingPackets.push_back(
        {bnet::kChatEvent,
         bnet::ChatEvent(bnet::kEmote, kit.echoAccount, bnet::FoldBlanks(line.substr(4)))});
  if (kit.observer) kit.observer(line);
}

void QL_CALL ConsoleBegin() { kit.recording.calls.push_back("ConsoleBegin"); }

void QL_CALL ConsoleColour(uint32_t colour) {
  kit.recording.calls.push_back("ConsoleColour");
  kit.colour = colour;
}

void QL_CALL ConsoleWrite(const char* text) {
  kit.recording.calls.push_back("ConsoleWrite");
  std::string message = text;
  if (message.compare(0, sizeof kConsolePrefix - 1, kConsolePrefix) == 0)
    message.erase(0, sizeof kConsolePrefix - 1);
  if (message.size() >= 2 && message.compare(message.size() - 2, 2, "\r\n") == 0)
    message.resize(message.size() - 2);
  kit.recording.console.push_back({kit.colour, text, message});
}

void QL_CALL HostPeriodic() {
  kit.recording.calls.push_back("HostPeriodic");
  ++kit.recording.periodicCalls;
}

HWND QL_CALL GetHostWindow(uint32_t) {
  kit.recording.calls.push_back("GetHostWindow");
  ++kit.recording.windowCalls;
  return &windowToken;
}

template <typename Fn>
HostWord Word(Fn fn) {
  return reinterpret_cast<HostWord>(fn);
}

void BuildRecord(uint32_t size) {
  memset(kit.record, 0, sizeof kit.record);
  kit.record[SlotOf(kSizeOffset)] = size;
  // Every other slot holds a recognisable value, to show what the plug-in touches.
  for (uint32_t slot = 1; slot < kHostRecordSlots; ++slot) kit.record[slot] = 0xA0000000u + slot;
  kit.record[SlotOf(kSendPacketOffset)] = Word(&SendPacket);
  kit.record[SlotOf(kSendChatOffset)] = Word(&SendChat);
  kit.record[SlotOf(kConsoleColourOffset)] = Word(&ConsoleColour);
  kit.record[SlotOf(kConsoleBeginOffset)] = Word(&ConsoleBegin);
  kit.record[SlotOf(kConsoleWriteOffset)] = Word(&ConsoleWrite);
  kit.record[SlotOf(kHostPeriodicOffset)] = Word(&HostPeriodic);
  kit.record[SlotOf(kGetHostWindowOffset)] = Word(&GetHostWindow);
}

// Delivers the echoes the server owes, once the outermost call has returned.
void DeliverPending() {
  if (kit.depth > 0) return;
  while (!kit.pendingPackets.empty() && kit.library) {
    const SentPacket packet = kit.pendingPackets.front();
    kit.pendingPackets.pop_front();
    PacketRaw(0, packet.id, packet.body.data(), uint32_t(packet.body.size()));
  }
}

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

bool Load(const std::string& path, uint32_t recordSize, bool realClock, uint64_t virtualStart) {
  if (kit.library) Unload();
  PlatformReset();
  if (realClock)
    PlatformUseRealClock();
  else if (virtualStart)
    PlatformUseVirtualClock(virtualStart);
  kit.recording = Recording();
  kit.pendingPackets.clear();
  kit.library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!kit.library) {
    fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
    return false;
  }
  auto entry =
      reinterpret_cast<SetInterfaceInformationFn>(dlsym(kit.library, "SetInterfaceInformation"));
  if (!entry) {
    fprintf(stderr, "%s exports no SetInterfaceInformation\n", path.c_str());
    Unload();
    return false;
  }
  BuildRecord(recordSize);
  kit.startUpResult = IntoPlugin([&] { return entry(kit.record); });
  return true;
}

void Unload() {
  if (kit.library) dlclose(kit.library);
  kit.library = nullptr;
  kit.pendingPackets.clear();
}

bool Loaded() { return kit.library != nullptr; }

HostWord* Record() { return kit.record; }

int32_t StartUpResult() { return kit.startUpResult; }

Recording& Recorded() { return kit.recording; }

void ClearRecording() { kit.recording = Recording(); }

int32_t PacketRaw(uint32_t flag, uint32_t id, const void* data, uint32_t length) {
  auto hook = reinterpret_cast<PacketHookFn>(kit.record[SlotOf(kPacketHookOffset)]);
  void* context = reinterpret_cast<void*>(kit.record[SlotOf(kPacketContextOffset)]);
  return IntoPlugin([&] { return hook(flag, id, data, length, context); });
}

int32_t Packet(uint32_t id, const std::string& body, uint32_t flag) {
  return PacketRaw(flag, id, body.data(), uint32_t(body.size()));
}

int32_t State(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  auto hook = reinterpret_cast<StateHookFn>(kit.record[SlotOf(kStateHookOffset)]);
  void* context = reinterpret_cast<void*>(kit.record[SlotOf(kStateContextOffset)]);
  return IntoPlugin([&] { return hook(a, b, c, d, context); });
}

int32_t Command(const std::string& text) {
  auto hook = reinterpret_cast<CommandHookFn>(kit.record[SlotOf(kCommandHookOffset)]);
  void* context = reinterpret_cast<void*>(kit.record[SlotOf(kCommandContextOffset)]);
  return IntoPlugin([&] { return hook(text.c_str(), 0, 0, context); });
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

void Advance(int64_t ms) {
  const int64_t until = PlatformNowMs() + ms;
  while (IntoPlugin([&] { return int32_t(PlatformDeliverNext(until)); })) {
  }
  PlatformAdvance(until - PlatformNowMs());
}

int64_t NowMs() { return PlatformNowMs(); }

int RunDueTimers() {
  return IntoPlugin([] { return int32_t(PlatformRunDueTimers()); });
}

void QueuePacket(uint32_t id, const std::string& body) {
  kit.pendingPackets.push_back({id, body});
  DeliverPending();
}

void SetEcho(const std::string& account) { kit.echoAccount = account; }

void SetChatObserver(std::function<void(const std::string&)> observer) {
  kit.observer = std::move(observer);
}

}  // namespace hostkit
