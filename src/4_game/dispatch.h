// Packets from the server: entering chat, pings and chat events. From the
// chat events the plug-in learns its own account, recognises the echoes of
// its tracked lines, starts games, and hands every line of another user to
// the answer check and the player commands.
#pragma once

#include <stdint.h>

constexpr uint32_t kPacketEnterChat = 0x0A;
constexpr uint32_t kPacketPing = 0x25;
constexpr uint32_t kPacketChatEvent = 0x0F;

constexpr uint32_t kEventJoin = 2;
constexpr uint32_t kEventTalk = 5;
constexpr uint32_t kEventChannel = 7;
constexpr uint32_t kEventEmote = 23;

// Offset of the user name in a chat-event body.
constexpr uint32_t kChatEventNameOffset = 24;

int32_t OnPacket(uint32_t flag, uint32_t id, const void* data, uint32_t length);
