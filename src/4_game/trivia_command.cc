#include "4_game/trivia_command.h"

#include "2_data/text.h"
#include "3_host/clocks.h"
#include "3_host/output.h"
#include "4_game/game_state.h"
#include "4_game/game_timer.h"
#include "4_game/quiz_engine.h"

namespace game {

namespace {

constexpr char kCommand[] = "trivia ";  // the word and one blank

void TurnOn() {
  if (state.modeOn) return host::PrintConsole(host::kColourNotice, "Trivia is already on");
  state.modeAuto = false;
  state.modeRandom = false;
  StopTimer();
  state.modeOn = true;
  StartGame(kCommandStartMs);
  host::PrintConsole(host::kColourStatus, "Trivia activated. Game starting in %u seconds...",
                     unsigned(kCommandStartMs / 1000));
}

void TurnOff() {
  if (!state.modeOn && !state.modeAuto && !state.modeRandom)
    return host::PrintConsole(host::kColourNotice, "Trivia is already off");
  state.modeAuto = false;
  state.modeOn = false;
  state.modeRandom = false;
  StopTimer();
  host::PrintConsole(host::kColourStatus, "Trivia deactivated");
}

// Random mode is phrase-triggered too (modeAuto is set in it), so "auto"
// there finds it already on auto and leaves the random starts on: the way
// back to plain phrase-triggered games is through "off" or "on".
void TurnAuto() {
  if (state.modeAuto) return host::PrintConsole(host::kColourNotice, "Trivia is already on auto");
  state.modeOn = false;
  state.modeAuto = true;
  state.modeRandom = false;
  host::PrintConsole(host::kColourStatus, "Trivia is now phrase-triggered");
}

void TurnRandom() {
  if (state.modeRandom)
    return host::PrintConsole(host::kColourNotice, "Trivia is already on random");
  state.modeOn = false;
  state.modeAuto = true;
  state.modeRandom = true;
  state.oddsDenominator = kOddsStart;
  host::PrintConsole(host::kColourStatus, "Trivia is now phrase-triggered and random");
}

}  // namespace

int32_t OnCommand(const char* text, uint32_t /*reserved1*/, uint32_t /*reserved2*/) {
  if (!text || !data::StartsWithIgnoreCase(text, kCommand)) return 0;
  const char* argument = text + sizeof kCommand - 1;
  if (data::EqualsIgnoreCase(argument, "on"))
    TurnOn();
  else if (data::EqualsIgnoreCase(argument, "off"))
    TurnOff();
  else if (data::EqualsIgnoreCase(argument, "auto"))
    TurnAuto();
  else if (data::EqualsIgnoreCase(argument, "random"))
    TurnRandom();
  else
    host::PrintConsole(host::kColourNotice,
                       "The syntax of this command is: /trivia <on/off/auto/random>");
  return 1;
}

}  // namespace game
