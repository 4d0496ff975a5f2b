/*
 * Hosts the plug-in library by handing it a record of operation addresses and calling back through
 * the hooks it stores there. Load sets the clock, opens the library, fills the record and runs the
 * entry function; each operation then reports its name and passes its arguments to the matching
 * handler. Everything lives in one static object, so a second Load first unloads the library
 * before it.
 */
#include "plugin_loader.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "1_platform/platform_control.h"
#include "3_host/output.h"

namespace loader {

namespace {

struct Loaded {
  void* library = nullptr;
  host::HostWord record[host::kHostRecordSlots] = {};
  int32_t startUpResult = 0;
  HostHandlers handlers;
  uint32_t colour = 0;
};

Loaded loaded;
// Its value is never used; the address serves as a non-null handle.
int windowToken;  // the host window is this object's address

// Runs before the operation's own handler, so a call is noted even when that handler is empty.
void Called(const char* operation) {
  if (loaded.handlers.called) loaded.handlers.called(operation);
}

// The body is copied by length, so NUL bytes inside it survive.
void QL_CALL SendPacket(uint32_t id, const void* body, uint32_t length) {
  Called("SendPacket");
  if (loaded.handlers.packet)
    loaded.handlers.packet(id, std::string(static_cast<const char*>(body), length));
}

void QL_CALL SendChat(const char* text, uint32_t) {
  Called("SendChat");
  if (loaded.handlers.chat) loaded.handlers.chat(text);
}

void QL_CALL ConsoleBegin() { Called("ConsoleBegin"); }

// Nothing is written here. The colour is kept and goes with each ConsoleWrite until it is set
// again.
void QL_CALL ConsoleColour(uint32_t colour) {
  Called("ConsoleColour");
  loaded.colour = colour;
}

void QL_CALL ConsoleWrite(const char* text) {
  Called("ConsoleWrite");
  if (loaded.handlers.console) loaded.handlers.console(loaded.colour, text);
}

void QL_CALL HostPeriodic() {
  Called("HostPeriodic");
  if (loaded.handlers.periodic) loaded.handlers.periodic();
}

HWND QL_CALL GetHostWindow(uint32_t) {
  Called("GetHostWindow");
  return &windowToken;
}

template <typename Fn>
host::HostWord Word(Fn fn) {
  return reinterpret_cast<host::HostWord>(fn);
}

void BuildRecord(uint32_t size) {
  memset(loaded.record, 0, sizeof loaded.record);
  loaded.record[host::SlotOf(host::kSizeOffset)] = size;
  // Every other slot holds a recognisable value, to show what the plug-in touches.
  for (uint32_t slot = 1; slot < host::kHostRecordSlots; ++slot)
    loaded.record[slot] = 0xA0000000u + slot;
  // The operations are stored after the filler, which would otherwise overwrite them. Slot 5, for
  // example, reads 0xA0000005 unless something replaces it.
  loaded.record[host::SlotOf(host::kSendPacketOffset)] = Word(&SendPacket);
  loaded.record[host::SlotOf(host::kSendChatOffset)] = Word(&SendChat);
  loaded.record[host::SlotOf(host::kConsoleColourOffset)] = Word(&ConsoleColour);
  loaded.record[host::SlotOf(host::kConsoleBeginOffset)] = Word(&ConsoleBegin);
  loaded.record[host::SlotOf(host::kConsoleWriteOffset)] = Word(&ConsoleWrite);
  loaded.record[host::SlotOf(host::kHostPeriodicOffset)] = Word(&HostPeriodic);
  loaded.record[host::SlotOf(host::kGetHostWindowOffset)] = Word(&GetHostWindow);
}

// A hook slot holds only filler until the plug-in's start-up stores an address there, so the hooks
// may be called only after a successful Load.
template <typename Hook>
Hook HookAt(uint32_t offset) {
  return reinterpret_cast<Hook>(loaded.record[host::SlotOf(offset)]);
}

void* ContextAt(uint32_t offset) {
  return reinterpret_cast<void*>(loaded.record[host::SlotOf(offset)]);
}

}  // namespace

bool Load(const std::string& path, HostHandlers handlers, uint32_t recordSize, bool realClock,
          uint64_t virtualStart) {
  if (loaded.library) Unload();
  PlatformReset();
  if (realClock)
    PlatformUseRealClock();
  else if (virtualStart)
    PlatformUseVirtualClock(virtualStart);
  // Set before the entry function runs, since start-up may already call operations.
  loaded.handlers = std::move(handlers);
  // RTLD_NOW resolves every function at once, so an unresolved symbol fails here and not in the
  // middle of a game. RTLD_LOCAL keeps the plug-in's symbols from being used by libraries loaded
  // later.
  loaded.library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!loaded.library) {
    fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
    return false;
  }
  auto entry = reinterpret_cast<host::SetInterfaceInformationFn>(
      dlsym(loaded.library, "SetInterfaceInformation"));
  if (!entry) {
    fprintf(stderr, "%s exports no SetInterfaceInformation\n", path.c_str());
    Unload();
    return false;
  }
  BuildRecord(recordSize);
  // The result is kept but not judged: Load returns true whatever start-up answers, and callers
  // read StartUpResult to find out.
  loaded.startUpResult = entry(loaded.record);
  return true;
}

// The record keeps its old contents, including hook addresses in the closed library, so no hook
// may be called until the next Load.
void Unload() {
  if (loaded.library) dlclose(loaded.library);
  loaded.library = nullptr;
}

bool Loaded() { return loaded.library != nullptr; }

host::HostWord* Record() { return loaded.record; }

int32_t StartUpResult() { return loaded.startUpResult; }

int32_t Packet(uint32_t flag, uint32_t id, const void* data, uint32_t length) {
  return HookAt<host::PacketHookFn>(host::kPacketHookOffset)(flag, id, data, length,
                                                             ContextAt(host::kPacketContextOffset));
}

int32_t State(uint32_t state, uint32_t detail, uint32_t reserved1, uint32_t reserved2) {
  return HookAt<host::StateHookFn>(host::kStateHookOffset)(state, detail, reserved1, reserved2,
                                                           ContextAt(host::kStateContextOffset));
}

int32_t Command(const std::string& text) {
  return HookAt<host::CommandHookFn>(host::kCommandHookOffset)(
      text.c_str(), 0, 0, ContextAt(host::kCommandContextOffset));
}

// Takes off the prefix and the line end separately, each only if present: "[Quizlark] hi\r\n"
// becomes "hi". The sizes subtract 1 for the literal's closing NUL.
std::string ConsoleMessage(const std::string& line) {
  std::string message = line;
  if (message.compare(0, sizeof host::kConsolePrefix - 1, host::kConsolePrefix) == 0)
    message.erase(0, sizeof host::kConsolePrefix - 1);
  if (message.size() >= sizeof host::kConsoleEnd - 1 &&
      message.compare(message.size() - (sizeof host::kConsoleEnd - 1), std::string::npos,
                      host::kConsoleEnd) == 0)
    message.resize(message.size() - (sizeof host::kConsoleEnd - 1));
  return message;
}

}  // namespace loader
