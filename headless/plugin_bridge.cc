/*
 * Adapts the loader's interface to the session's types: outputs are wrapped as handlers when the
 * plug-in is loaded, and packets, commands and timer runs are then forwarded in one call each.
 */
#include "plugin_bridge.h"

#include "1_platform/platform_control.h"
#include "loader/plugin_loader.h"

namespace headless {

bool LoadPlugin(const std::string& path, PluginOutputs outputs) {
  loader::HostHandlers handlers;
  handlers.chat = std::move(outputs.chat);
  // The wrapper counts as set even when `outputs.packet` is empty, and calling it would then
  // throw, so the caller must supply a function.
  handlers.packet = [packet = std::move(outputs.packet)](uint32_t id, const std::string& body) {
    packet(uint8_t(id), body);
  };
  handlers.console = [console = std::move(outputs.console)](uint32_t colour,
                                                            const std::string& line) {
    console(colour, loader::ConsoleMessage(line));
  };
  handlers.periodic = std::move(outputs.periodic);
  // Real time from before start-up, which stamps the clock of the leader announcements.
  return loader::Load(path, std::move(handlers), host::kLevel3RecordSize, true);
}

void UnloadPlugin() { loader::Unload(); }

void PassPacket(const bnet::Packet& packet) {
  loader::Packet(0, packet.id, packet.body.data(), uint32_t(packet.body.size()));
}

bool PassCommand(const std::string& text) { return loader::Command(text) != 0; }

void TellConnectionLost() { loader::State(0, 0); }

void RunDueTimers() { PlatformRunDueTimers(); }

std::optional<int64_t> MsUntilNextTimer() {
  int64_t dueMs = 0;
  if (!PlatformNextExpiry(&dueMs)) return std::nullopt;
  // An expiry may already lie in the past: due at 1000 with the clock at 1200 leaves -200,
  // returned as 0.
  const int64_t left = dueMs - PlatformNowMs();
  return left > 0 ? left : 0;
}

}  // namespace headless
