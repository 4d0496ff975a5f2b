// Packets from the server in every engine state, with the game running.
//
// Input: one setup byte, then steps until the input ends. Setup bits 0-1
// pick the mode (on, auto, random, off), bits 2-3 the own-name event (none,
// the configured account, the same with "w#", another account), bit 4
// starts a game as a trigger phrase would, bits 5-7 take that many steps of
// the question cycle, each echoed. A step is an opcode byte and its operands:
//   0 raw packet: flag (4 bytes), id (4), length (2), then that many body bytes
//   1 chat event: type (1, from a table), user (1: bits 0-6 from a table, bit 7
//     puts the open answer first in the text), text length (1), text
//   2 the server's echo of the last emote
//   3 time passes (1): 0 to 239 seconds, or 240 to 255 for 500 to 8,000
//   4 mode command (1)
//   5 host state change: two words of one byte each
// Numbers are little-endian; an operand cut off by the end of input reads 0.
#include <algorithm>
#include <string>

#include "4_game/dispatch.h"
#include "4_game/game_state.h"
#include "4_game/quiz_engine.h"
#include "4_game/trivia_command.h"
#include "5_entry/handler_object.h"
#include "bnet/chat_packets.h"
#include "fuzz_host.h"

namespace {

const char* const kModeCommands[] = {"trivia on", "trivia auto", "trivia random", "trivia off"};
const char* const kOwnNames[] = {nullptr, fuzz::kAccount, "w#Lobby", "Stranger"};
const char* const kUsers[] = {"Ann",     "Bob",   "Mod",      "Zed",         "Lobby",
                              "w#Lobby", "x*Ann", "Newcomer", "Cid#Azeroth", ""};
const uint32_t kEventTypes[] = {bnet::kJoin,     bnet::kTalk,  bnet::kChannel, bnet::kEmote,
                                bnet::kShowUser, bnet::kLeave, bnet::kWhisper, bnet::kInfo};

template <typename T, size_t N>
const T& Pick(const T (&table)[N], uint8_t byte) {
  return table[byte % N];
}

// Mostly short waits, now and then long enough for the two hours between
// leader lines.
uint32_t Seconds(uint8_t byte) {
  constexpr uint8_t kLongWaits = 240;
  constexpr uint32_t kLongWaitStep = 500;
  return byte < kLongWaits ? byte : (byte - kLongWaits + 1) * kLongWaitStep;
}

struct Reader {
  const uint8_t* at;
  const uint8_t* end;

  bool More() const { return at < end; }
  uint8_t Byte() { return at < end ? *at++ : 0; }
  uint32_t Number(int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint32_t(Byte()) << (8 * i);
    return value;
  }
  std::string Bytes(size_t count) {
    count = std::min(count, size_t(end - at));
    std::string bytes(reinterpret_cast<const char*>(at), count);
    at += count;
    return bytes;
  }
};

void SetUp(uint8_t setup) {
  game::OnCommand(Pick(kModeCommands, setup), 0, 0);
  if (const char* own = Pick(kOwnNames, setup >> 2))
    fuzz::SendChatEvent(bnet::kChannel, own, "Trivia");
  if ((setup & 0x10) && game::state.modeAuto && !game::state.timerRunning)
    game::StartGame(game::kStartMs);
  for (int steps = setup >> 5; steps > 0; --steps) {
    game::QuizTick();
    fuzz::Echo();
  }
}

void Step(Reader& input) {
  switch (input.Byte() % 6) {
    case 0: {
      const uint32_t flag = input.Number(4), id = input.Number(4);
      const std::string body = input.Bytes(input.Number(2));
      return fuzz::SendPacket(flag, id, body);
    }
    case 1: {
      const uint32_t type = Pick(kEventTypes, input.Byte());
      const uint8_t user = input.Byte();
      const std::string said = input.Bytes(input.Byte());
      return fuzz::SendChatEvent(type, Pick(kUsers, user & 0x7F),
                                 user & 0x80 ? game::state.currentAnswer + said : said);
    }
    case 2:
      return fuzz::Echo();
    case 3:
      return fuzz::PassSeconds(Seconds(input.Byte()));
    case 4:
      game::OnCommand(Pick(kModeCommands, input.Byte()), 0, 0);
      return;
    case 5: {
      const uint32_t a = input.Byte(), b = input.Byte();
      entry::OnState(a, b, 0, 0);
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PrivateDirectory inside;  // correct answers save the users file
  fuzz::StartWithSamples();
  Reader input{data, data + size};
  SetUp(input.Byte());
  fuzz::CheckGame();
  while (input.More()) {
    Step(input);
    fuzz::CheckGame();
  }
  return 0;
}
