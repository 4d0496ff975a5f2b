// quizlark-test-server: a Battle.net-compatible chat server of our own, on
// loopback only, that does what a PvPGN server was measured to do for the
// least login, chat, profile writes, pings and flood quota. The tests run
// quizlark-host against it; it is no server for real use.
//
// It reports what happens as one line per event ("login NAME", "emote NAME:
// text", "refused NAME: text", "profile NAME key=value", ...) and takes the
// control lines "kick NAME" and "lock NAME". It never sees a password, only
// the hashes the protocol carries, and logs none of them.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>

#include "flood_rules.h"

namespace bncs {

struct ServerSettings {
  uint16_t port = 0;         // 0: any free port, reported in the first line
  int latencySeconds = 600;  // between pings
  FloodQuota quota;
};

using ServerLog = std::function<void(const std::string& line)>;

// Serves until `controlFd` ends; false when it cannot listen.
bool RunTestServer(const ServerSettings& settings, int controlFd, const ServerLog& log);

}  // namespace bncs
