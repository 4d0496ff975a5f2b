/*
 * Plays the chat client to a plug-in: it fills a table with the addresses of its own functions,
 * hands the table to the library's entry point and records whatever the plug-in sends through
 * them. Calls the other way read their hook addresses from the same table and pass through
 * CallPlugin, which watches the calling convention. Emotes return to the plug-in as posted
 * messages, so they need RunMessageLoop. The state sits in one global without locks, so everything
 * belongs on one thread. CreateHostWindow comes before Load, because the plug-in asks for the
 * window, and Load before any hook call.
 */
#include "windows_host.h"

#include <stdio.h>

#include "3_host/host_abi.h"
#include "bnet/chat_packets.h"
#include "stdcall_call.h"

namespace winhost {

namespace {

constexpr char kConsolePrefix[] = "[Quizlark] ";
constexpr char kConsoleEnd[] = "\r\n";
constexpr char kEmotePrefix[] = "/me ";
constexpr UINT kServerEcho = WM_APP + 1;  // lParam: the emote's text, owned by the message
constexpr UINT_PTR kQuizTimerId = 100;    // the plug-in's timer on the host window

int64_t CounterNow() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

struct Host {
  int64_t start = CounterNow();  // the performance counter when the host started
  HWND window = nullptr;
  HMODULE library = nullptr;
  // The plug-in is handed the address of this array and writes its hooks and context words into
  // it, so it has to stay in place while the library is loaded.
  host::HostWord record[host::kHostRecordSlots] = {};
  // Kept from ConsoleColour for the ConsoleWrite calls that follow.
  uint32_t colour = 0;
  // While this is empty, SendChat posts no echo.
  std::string echoAccount;
  Recording recording;
};

Host host;

// Everything the plug-in says, as it happens, with seconds since the start.
void Transcript(const char* source, const char* text) {
  printf("%8.3f  %-9s %s\n", double(NowMs()) / 1000, source, text);
  fflush(stdout);
}

// Notes the fault and goes on; callers have to look at the recorded faults to stop.
void Fault(const std::string& fault) {
  fprintf(stderr, "FAULT: %s\n", fault.c_str());
  host.recording.faults.push_back(fault);
}

void QL_CALL SendPacket(uint32_t id, const void* body, uint32_t length) {
  // The length is passed along because a packet body may contain zero bytes.
  host.recording.packets.push_back(
      {NowMs(), id, std::string(static_cast<const char*>(body), length)});
  char what[40];
  snprintf(what, sizeof what, "0x%02X, %u bytes", unsigned(id), unsigned(length));
  Transcript("packet", what);
}

// The server's echo goes through the message queue, so it arrives after the
// plug-in's current call has returned, as it would from the network.
void QL_CALL SendChat(const char* text, uint32_t) {
  host.recording.chat.push_back({NowMs(), text});
  Transcript("chat", text);
  const std::string line = text;
  if (host.echoAccount.empty() || line.compare(0, sizeof kEmotePrefix - 1, kEmotePrefix) != 0)
    return;
  auto* echo = new std::string(bnet::FoldBlanks(line.substr(sizeof kEmotePrefix - 1)));
  // The posted message owns the string, and WindowProcedure deletes it; when posting fails nobody
  // else would, so it is deleted here.
  if (!PostMessageA(host.window, kServerEcho, 0, reinterpret_cast<LPARAM>(echo))) delete echo;
}

void QL_CALL ConsoleBegin() {}

void QL_CALL ConsoleColour(uint32_t colour) { host.colour = colour; }

void QL_CALL ConsoleWrite(const char* text) {
  // Both forms are recorded: "[Quizlark] Trivia deactivated\r\n" as the line and "Trivia
  // deactivated" as the message.
  std::string message = text;
  if (message.compare(0, sizeof kConsolePrefix - 1, kConsolePrefix) == 0)
    message.erase(0, sizeof kConsolePrefix - 1);
  if (message.size() >= 2 && message.compare(message.size() - 2, 2, kConsoleEnd) == 0)
    message.resize(message.size() - 2);
  host.recording.console.push_back({NowMs(), host.colour, text, message});
  char source[16];
  snprintf(source, sizeof source, "console%u", unsigned(host.colour));
  Transcript(source, message.c_str());
}

void QL_CALL HostPeriodic() {}

HWND QL_CALL GetHostWindow(uint32_t) {
  ++host.recording.windowCalls;
  return host.window;
}

// The host operations, held to the contract's signatures.
constexpr host::SendPacketFn kSendPacket = &SendPacket;
constexpr host::SendChatFn kSendChat = &SendChat;
constexpr host::ConsoleBeginFn kConsoleBegin = &ConsoleBegin;
constexpr host::ConsoleColourFn kConsoleColour = &ConsoleColour;
constexpr host::ConsoleWriteFn kConsoleWrite = &ConsoleWrite;
constexpr host::HostPeriodicFn kHostPeriodic = &HostPeriodic;
constexpr host::GetHostWindowFn kGetHostWindow = &GetHostWindow;

template <typename Fn>
host::HostWord Word(Fn fn) {
  return reinterpret_cast<host::HostWord>(fn);
}

// Slot 12, when the host does not fill it, holds 0xA000000C, so a stray value names its slot. The
// filling loop has to come first, as it writes over the whole table.
void BuildRecord() {
  // Every slot the host does not fill holds a recognisable value.
  for (uint32_t slot = 0; slot < host::kHostRecordSlots; ++slot)
    host.record[slot] = 0xA0000000u + slot;
  host.record[host::SlotOf(host::kSizeOffset)] = host::kLevel3RecordSize;
  host.record[host::SlotOf(host::kSendPacketOffset)] = Word(kSendPacket);
  host.record[host::SlotOf(host::kSendChatOffset)] = Word(kSendChat);
  host.record[host::SlotOf(host::kConsoleColourOffset)] = Word(kConsoleColour);
  host.record[host::SlotOf(host::kConsoleBeginOffset)] = Word(kConsoleBegin);
  host.record[host::SlotOf(host::kConsoleWriteOffset)] = Word(kConsoleWrite);
  host.record[host::SlotOf(host::kHostPeriodicOffset)] = Word(kHostPeriodic);
  host.record[host::SlotOf(host::kGetHostWindowOffset)] = Word(kGetHostWindow);
}

// Passes the address alone, so the data behind it must live until the call is over.
uint32_t Arg(const void* pointer) { return uint32_t(reinterpret_cast<uintptr_t>(pointer)); }

// Every call into the plug-in goes through here, so a callee that is not
// __stdcall is caught at its first call.
int32_t CallPlugin(const char* name, host::HostWord function, const uint32_t* args,
                   uint32_t count) {
  // After FreeLibrary the hook words still hold addresses, but the plug-in's code is no longer
  // there.
  if (!host.library) {
    Fault(std::string(name) + " called after the library was unloaded");
    return 0;
  }
  const StdcallResult result = CallStdcall(reinterpret_cast<const void*>(function), args, count);
  if (result.bytesLeft != 0)
    Fault(std::string(name) + " left " + std::to_string(result.bytesLeft) +
          " bytes of arguments on the stack: it is not __stdcall");
  return result.value;
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kServerEcho) return DefWindowProcA(window, message, wParam, lParam);
  std::string* echo = reinterpret_cast<std::string*>(lParam);
  // An echo can still be queued when the library goes; it is then dropped, and its string is freed
  // all the same.
  if (host.library) {
    Transcript("echo", echo->c_str());
    Packet(bnet::kChatEvent, bnet::ChatEvent(bnet::kEmote, host.echoAccount, *echo));
  }
  delete echo;
  return 0;
}

}  // namespace

int64_t NowMs() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  // Multiplying first keeps the milliseconds: 123456 counts at 10000000 a second give 12, where
  // dividing first would give 0.
  return (now.QuadPart - host.start) * 1000 / frequency.QuadPart;
}

bool CreateHostWindow() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "QuizlarkTestHost";
  if (!RegisterClassA(&windowClass)) {
    fprintf(stderr, "cannot register the window class: error %lu\n", GetLastError());
    return false;
  }
  // A message-only window is never shown but takes posted messages and timers.
  host.window = CreateWindowExA(0, windowClass.lpszClassName, "Quizlark test host", 0, 0, 0, 0, 0,
                                HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
  if (!host.window)
    fprintf(stderr, "cannot create the message-only window: error %lu\n", GetLastError());
  return host.window != nullptr;
}

HWND Window() { return host.window; }

bool Load(const char* path) {
  host.library = LoadLibraryA(path);
  if (!host.library) {
    fprintf(stderr, "cannot load %s: error %lu\n", path, GetLastError());
    return false;
  }
  const FARPROC byName = GetProcAddress(host.library, "SetInterfaceInformation");
  // The entry point must be reachable by name and by ordinal 1, and both must lead to the same
  // address.
  const FARPROC byOrdinal = GetProcAddress(host.library, MAKEINTRESOURCEA(1));
  if (!byName || byName != byOrdinal) {
    fprintf(stderr, "%s: SetInterfaceInformation by name %p, ordinal 1 %p\n", path,
            reinterpret_cast<void*>(byName), reinterpret_cast<void*>(byOrdinal));
    return false;
  }
  BuildRecord();
  const uint32_t args[] = {Arg(host.record)};
  const int32_t result = CallPlugin("SetInterfaceInformation", Word(byName), args, 1);
  if (result != 1) {
    fprintf(stderr, "SetInterfaceInformation returned %d\n", int(result));
    return false;
  }
  return true;
}

bool Unload() {
  char path[MAX_PATH];
  // The path is read while the handle is still valid; afterwards it lets GetModuleHandleA tell
  // whether the module is gone or a further reference keeps it loaded.
  const DWORD length = GetModuleFileNameA(host.library, path, sizeof path);
  const bool freed = FreeLibrary(host.library);
  host.library = nullptr;
  return freed && length > 0 && length < sizeof path && !GetModuleHandleA(path);
}

int32_t Packet(uint32_t id, const std::string& body) {
  // The context word is read from the record at each call and handed back to the hook as its last
  // argument.
  const uint32_t args[] = {0, id, Arg(body.data()), uint32_t(body.size()),
                           uint32_t(host.record[host::SlotOf(host::kPacketContextOffset)])};
  return CallPlugin("PacketHook", host.record[host::SlotOf(host::kPacketHookOffset)], args, 5);
}

int32_t State(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  const uint32_t args[] = {a, b, c, d,
                           uint32_t(host.record[host::SlotOf(host::kStateContextOffset)])};
  return CallPlugin("StateHook", host.record[host::SlotOf(host::kStateHookOffset)], args, 5);
}

int32_t Command(const char* text) {
  const uint32_t args[] = {Arg(text), 0, 0,
                           uint32_t(host.record[host::SlotOf(host::kCommandContextOffset)])};
  return CallPlugin("CommandHook", host.record[host::SlotOf(host::kCommandHookOffset)], args, 4);
}

void SetEcho(const std::string& account) { host.echoAccount = account; }

Recording& Recorded() { return host.recording; }

// True when a timer was there, which is then gone, so asking also disarms it.
bool KillQuizTimer() { return KillTimer(host.window, kQuizTimerId); }

int RunMessageLoop() {
  MSG message;
  BOOL got;
  // GetMessageA gives 0 for the quit message and -1 for an error, so a plain truth test would loop
  // on errors.
  while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
    if (message.message == WM_TIMER && message.hwnd == host.window &&
        message.wParam == kQuizTimerId) {
      // Counted before the dispatch, so the count already includes this expiry when the plug-in's
      // callback runs.
      ++host.recording.quizTimerExpiries;
      // Its callback lies in the plug-in: once unloaded, that code is gone.
      if (!host.library) {
        Fault("the quiz timer fired after the library was unloaded");
        continue;
      }
    }
    DispatchMessageA(&message);
  }
  return got == 0 ? int(message.wParam) : 1;
}

}  // namespace winhost
