// Packets as one line of text for --trace, read back from their bytes so the
// trace shows what the plug-in really receives.
#pragma once

#include <stdint.h>

#include <string>

std::string DescribeServerPacket(uint32_t id, const std::string& body);

// A packet id as the protocol's documents write it: 0x0F.
std::string PacketId(uint32_t id);
