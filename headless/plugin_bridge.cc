#include "plugin_bridge.h"

#include "host_kit.h"
#include "platform/platform_control.h"

namespace bncs {

namespace {

PluginOutputs outputs;

// Hands on what the plug-in did during the call that just returned. Chat
// lines went out through the observer as they were sent.
void HandOn() {
  hostkit::Recording& recording = hostkit::Recorded();
  for (const hostkit::ConsoleLine& line : recording.console)
    outputs.console(line.colour, line.message);
  for (const hostkit::SentPacket& packet : recording.packets)
    outputs.packet(uint8_t(packet.id), packet.body);
  for (int call = 0; call < recording.periodicCalls; ++call) outputs.periodic();
  hostkit::ClearRecording();
}

}  // namespace

bool LoadPlugin(const std::string& path, PluginOutputs pluginOutputs) {
  outputs = std::move(pluginOutputs);
  hostkit::SetChatObserver(outputs.chat);
  // Real time from before start-up, which stamps the clock of the leader announcements.
  if (!hostkit::Load(path, kLevel3RecordSize, true)) return false;
  HandOn();
  return true;
}

void UnloadPlugin() {
  hostkit::Unload();
  hostkit::SetChatObserver(nullptr);
}

void PassPacket(const Packet& packet) {
  hostkit::Packet(packet.id, packet.body);
  HandOn();
}

bool PassCommand(const std::string& text) {
  const bool taken = hostkit::Command(text) != 0;
  HandOn();
  return taken;
}

void TellConnectionLost() {
  hostkit::State(0, 0);
  HandOn();
}

void RunDueTimers() {
  hostkit::RunDueTimers();
  HandOn();
}

std::optional<int64_t> MsUntilNextTimer() {
  int64_t dueMs = 0;
  if (!PlatformNextExpiry(&dueMs)) return std::nullopt;
  const int64_t left = dueMs - PlatformNowMs();
  return left > 0 ? left : 0;
}

}  // namespace bncs
