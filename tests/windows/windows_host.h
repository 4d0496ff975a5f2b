// The Windows test host: loads quizlark.dll as a chat client does, through a
// level-3 host record whose GetHostWindow returns a message-only window, and
// runs the real message loop that delivers the plug-in's timer. It records
// every line and packet the plug-in sends and plays the server's part for
// emotes: their echo is posted to the window and reaches the packet hook only
// after the call that sent them has returned.
#pragma once

#include <stdint.h>
#include <windows.h>

#include <string>
#include <vector>

namespace winhost {

struct ConsoleLine {
  int64_t atMs;
  uint32_t colour;
  std::string line;     // as written: "[Quizlark] text\r\n"
  std::string message;  // the text alone
};

struct ChatLine {
  int64_t atMs;
  std::string text;
};

struct SentPacket {
  int64_t atMs;
  uint32_t id;
  std::string body;
};

struct Recording {
  std::vector<ConsoleLine> console;
  std::vector<ChatLine> chat;
  std::vector<SentPacket> packets;
  int windowCalls = 0;              // GetHostWindow
  int quizTimerExpiries = 0;        // WM_TIMER of the plug-in's timer on the host window
  std::vector<std::string> faults;  // broken conventions, calls after unload
};

// Milliseconds since the host started, from the performance counter.
int64_t NowMs();

// Creates the message-only window; false (with a message on stderr) when
// Windows refuses.
bool CreateHostWindow();
HWND Window();

// LoadLibrary, SetInterfaceInformation found by name and by ordinal 1, and
// called with the record; false (with a message on stderr) when any of it fails.
bool Load(const char* path);
// FreeLibrary; true when the library is gone from the process afterwards.
bool Unload();

// The hooks, as the host calls them.
int32_t Packet(uint32_t id, const std::string& body);
int32_t State(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
int32_t Command(const char* text);

// The server echoes every "/me " line as an emote from `account`.
void SetEcho(const std::string& account);

Recording& Recorded();

// Kills the plug-in's timer on the host window: true when it was still armed.
bool KillQuizTimer();

// GetMessage and DispatchMessage until WM_QUIT; returns its exit code.
int RunMessageLoop();

}  // namespace winhost
