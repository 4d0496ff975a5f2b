// quizlark-test-server: a Battle.net-compatible chat server of our own, on
// loopback only, that does what a PvPGN server was measured to do for the
// least login, chat, profile writes, pings and flood quota. The tests run
// quizlark-host against it; it is no server for real use.
//
// It reports what happens as one line per event ("login NAME", "emote NAME:
// text", "refused NAME: text", "profile NAME key=value", ...) and takes the
// control lines "kick NAME" and "lock NAME". It never sees a password, only
// the hashes the protocol carries, and logs none of them.
//
// For the host's tests it also misbehaves on request, as a broken or hostile
// server would: answers a login request with bytes of the test's choosing
// (or none), never accepts a connection, stops reading once a client is in
// the channel, or floods the channel with huge talk.
#pragma once

#include <stdint.h>

#include <functional>
#include <map>
#include <string>

#include "bnet/flood_rules.h"

namespace headless {

enum class Misbehaviour {
  kNone,
  kNoAccept,  // connects hang: the queue of connections waiting to be accepted is full
  kDeaf,      // once a client is in the channel, nothing it sends is read, and pings come fast
  kFlood,     // once a client is in the channel, talk of 32,000-byte names and texts, without end
};

struct ServerSettings {
  uint16_t port = 0;         // 0: any free port, reported in the first line
  int latencySeconds = 600;  // between pings
  bnet::FloodQuota quota;
  // Raw bytes, header included, sent instead of the answer to a packet id.
  std::map<uint8_t, std::string> replies;
  Misbehaviour misbehaviour = Misbehaviour::kNone;
};

using ServerLog = std::function<void(const std::string& line)>;

// Serves until `controlFd` ends; false when it cannot listen.
bool RunTestServer(const ServerSettings& settings, int controlFd, const ServerLog& log);

}  // namespace headless
