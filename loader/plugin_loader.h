// Loads the plug-in library as a chat client does: a host record whose
// operations call the host's handlers, then the plug-in's three hooks. One
// plug-in per process, as with a real host. The headless host runs on this
// alone; the test kit records through it.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>

#include "3_host/host_abi.h"

namespace loader {

// What the host does with each operation the plug-in calls; an empty
// handler does nothing.
struct HostHandlers {
  std::function<void(uint32_t id, const std::string& body)> packet;  // SendPacket
  std::function<void(const std::string& line)> chat;                 // SendChat
  // ConsoleWrite, in the colour last set: the line as written, prefix and CR LF included.
  std::function<void(uint32_t colour, const std::string& line)> console;
  std::function<void()> periodic;                     // HostPeriodic
  std::function<void(const char* operation)> called;  // every operation by name, in order
};

// Loads the library and calls SetInterfaceInformation with a record of
// `recordSize` bytes, on the real clock or the virtual one (chosen before
// start-up, which stamps the time); the virtual clock starts at
// `virtualStart` (100-ns units since 1601; 0: its default). False (with a
// message on stderr) when that fails.
bool Load(const std::string& path, HostHandlers handlers,
          uint32_t recordSize = host::kLevel3RecordSize, bool realClock = false,
          uint64_t virtualStart = 0);
void Unload();
bool Loaded();

// The record as the plug-in left it (33 slots, whatever the size).
host::HostWord* Record();
int32_t StartUpResult();

// The hooks, as the host calls them.
int32_t Packet(uint32_t flag, uint32_t id, const void* data, uint32_t length);
int32_t State(uint32_t state, uint32_t detail, uint32_t reserved1 = 0, uint32_t reserved2 = 0);
int32_t Command(const std::string& text);

// A console line's text without the plug-in's prefix and the CR LF.
std::string ConsoleMessage(const std::string& line);

}  // namespace loader
