// Packets from the server: entering chat, pings and chat events. From the
// chat events the plug-in learns its own account, recognises the echoes of
// its tracked lines, starts games, and hands every line of another user to
// the answer check and the player commands.
#pragma once

#include <stdint.h>

namespace game {

int32_t OnPacket(uint32_t flag, uint32_t id, const void* data, uint32_t length);

}  // namespace game
