// The flood rules of a Battle.net chat server, in one place for both sides:
// the host's queue paces by them, the test server enforces them.
#pragma once

#include <string>

namespace bncs {

struct FloodQuota {
  int lines = 5;          // cost a client may spend in one window
  int windowSeconds = 5;  // how long a line's cost counts
  int wrapLength = 40;    // a line costs one per started run of this many characters
};

// Emotes cost twice: the server charges them once as a command and once as
// the emote it sends to the channel.
bool IsEmote(const std::string& line);
int LineCost(const std::string& line, const FloodQuota& quota);

}  // namespace bncs
