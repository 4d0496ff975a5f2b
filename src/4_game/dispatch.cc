#include "4_game/dispatch.h"

#include <string.h>

#include "2_data/config.h"
#include "2_data/random_generator.h"
#include "2_data/text.h"
#include "3_host/clocks.h"
#include "3_host/host_record.h"
#include "3_host/output.h"
#include "4_game/answer_matching.h"
#include "4_game/game_state.h"
#include "4_game/game_timer.h"
#include "4_game/player_commands.h"
#include "4_game/quiz_engine.h"
#include "4_game/scoring.h"
#include "bnet/protocol.h"

namespace game {

namespace {

constexpr host::MonotonicMs kPeriodicSpacingMs = 120000;
constexpr data::WallTime kAfterIdleStop = 300 * data::kUnitsPerSecond;
// A trigger line is shorter than this: "trivia" in a short line is a call
// for a game, in a long one it is more likely talk about the game.
constexpr size_t kTriggerLineLimit = 25;
constexpr char kTriggerWord[] = "trivia";

struct ChatEvent {
  uint32_t type;
  const char* sourceName;  // the account part of the user name
  const char* text;
};

// Length of the NUL-terminated string at `at`, or -1 when it does not end
// inside the body.
long StringInBody(const char* at, const char* end) {
  const void* nul = memchr(at, '\0', size_t(end - at));
  return nul ? long(static_cast<const char*>(nul) - at) : -1;
}

// Reads a chat event without ever reading beyond the body. Short bodies,
// strings that do not end inside it, and source names longer than an
// account name can be are ignored.
bool ReadChatEvent(const char* body, uint32_t length, ChatEvent* event) {
  if (!body || length < bnet::kChatEventNameOffset) return false;
  const char* end = body + length;
  const char* user = body + bnet::kChatEventNameOffset;
  const long userLength = StringInBody(user, end);
  if (userLength < 0) return false;
  const char* text = user + userLength + 1;
  if (text >= end || StringInBody(text, end) < 0) return false;
  memcpy(&event->type, body, sizeof event->type);  // little-endian, as the hosts are
  const char* star = strchr(user, '*');
  event->sourceName = star ? star + 1 : user;
  event->text = text;
  return strlen(event->sourceName) < kAccountBufferSize;
}

bool WithinIdleStopPause() { return host::NowWallTime() - state.lastIdleStop <= kAfterIdleStop; }

void OnEnterChat() {
  if (!state.modeOn) return;
  host::PrintConsole(host::kColourStatus, "Game starting in %u seconds...",
                     unsigned(kStartMs / 1000));
  StartGame(kStartMs);
}

void OnPing() {
  const host::MonotonicMs now = host::NowMs();
  if (now - state.lastPeriodicCall <= kPeriodicSpacingMs) return;  // negative too
  state.lastPeriodicCall = now;
  host::HostPeriodic();
}

void OnJoin() {
  if (state.timerRunning || !state.ownNameMatches || !state.modeRandom) return;
  if (state.oddsDenominator == 0 || uint32_t(data::Rand15()) % state.oddsDenominator != 1) return;
  if (WithinIdleStopPause()) return;
  host::PrintConsole(host::kColourStatus, "Game auto-starting in %u seconds...",
                     unsigned(kCommandStartMs / 1000));
  if (state.oddsDenominator < kOddsLimit) ++state.oddsDenominator;
  StartGame(kCommandStartMs);
}

void OnOwnLine(const char* text) {
  // The server folds blanks in what it echoes; so does the comparison.
  if (data::EqualsFoldingBlanks(text, state.expectedEcho)) state.expectedEcho[0] = '\0';
}

void OnTriggerPhrase() {
  if (WithinIdleStopPause())
    host::Say("/me Game starting...");
  else
    host::Say("/me Did somebody say trivia? Game starting...");
  StartGame(kStartMs);
  state.oddsDenominator = kOddsStart;
}

void OnChatLine(const ChatEvent& event) {
  if (strcmp(event.sourceName, state.ownName) == 0) return OnOwnLine(event.text);
  if (state.timerRunning) {
    ++state.chatLines;
    // A try of the answer's length, right or wrong, keeps a quiet game going.
    if (TriesAnswer(event.text, state.currentAnswer)) state.idleCount = 0;
    if (Matches(event.text, state.currentAnswer)) HandleCorrectAnswer(event.sourceName);
  } else if (state.ownNameMatches && state.modeAuto && strlen(event.text) < kTriggerLineLimit &&
             ContainsIgnoreCase(event.text, kTriggerWord) >= 0) {
    OnTriggerPhrase();
  }
  HandlePlayerCommand(event.sourceName, event.text);
}

void OnChannel(const char* sourceName) {
  const char* name = strncmp(sourceName, "w#", 2) == 0 ? sourceName + 2 : sourceName;
  data::CopyText(state.ownName, sizeof state.ownName, name);
  state.ownNameMatches = data::EqualsIgnoreCase(state.ownName, data::config.configName);
}

void OnChatEvent(const void* data, uint32_t length) {
  ChatEvent event;
  if (!ReadChatEvent(static_cast<const char*>(data), length, &event)) return;
  switch (event.type) {
    case bnet::kJoin:
      return OnJoin();
    case bnet::kTalk:
    case bnet::kEmote:
      return OnChatLine(event);
    case bnet::kChannel:
      return OnChannel(event.sourceName);
  }
}

}  // namespace

int32_t OnPacket(uint32_t flag, uint32_t id, const void* data, uint32_t length) {
  if (flag != 0) return 0;
  switch (id & 0xFF) {
    case bnet::kEnterChat:
      OnEnterChat();
      break;
    case bnet::kPing:
      OnPing();
      break;
    case bnet::kChatEvent:
      OnChatEvent(data, length);
      break;
  }
  return 0;
}

}  // namespace game
