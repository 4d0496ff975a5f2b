// The plug-in, loaded exactly as a chat client loads it, and wired to the
// session: what it sends and prints is handed on as it happens, and nothing
// is kept, so a long run does not grow.
#pragma once

#include <stdint.h>

#include <functional>
#include <optional>
#include <string>

#include "bnet/wire.h"

namespace headless {

struct PluginOutputs {
  std::function<void(const std::string& line)> chat;                // SendChat
  std::function<void(uint8_t id, const std::string& body)> packet;  // SendPacket
  std::function<void(uint32_t colour, const std::string& message)> console;
  std::function<void()> periodic;  // HostPeriodic
};

// Loads the plug-in with a level-3 record on the real clock; false when the
// library cannot be loaded (the kit says why on standard error).
bool LoadPlugin(const std::string& path, PluginOutputs outputs);
void UnloadPlugin();

void PassPacket(const bnet::Packet& packet);
// True when the plug-in took the command (text without its '/').
bool PassCommand(const std::string& text);
// The connection is gone: the plug-in stops its timer until chat is entered again.
void TellConnectionLost();

void RunDueTimers();
// Milliseconds until the plug-in's next timer expiry; nothing when none is armed.
std::optional<int64_t> MsUntilNextTimer();

}  // namespace headless
