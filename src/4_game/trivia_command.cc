#include "4_game/trivia_command.h"

#include "2_data/text.h"
#include "3_host/clocks.h"
#include "3_host/output.h"
#include "4_game/game_state.h"
#include "4_game/game_timer.h"
#include "4_game/quiz_engine.h"

namespace {

constexpr char kCommand[] = "trivia ";  // the word and one blank

void TurnOn() {
  if (game.modeOn) return PrintConsole(kColourNotice, "Trivia is already on");
  game.modeAuto = false;
  game.modeRandom = false;
  StopTimer();
  game.modeOn = true;
  StartGame(kCommandStartMs);
  PrintConsole(kColourStatus, "Trivia activated. Game starting in %u seconds...",
               unsigned(kCommandStartMs / 1000));
}

void TurnOff() {
  if (!game.modeOn && !game.modeAuto && !game.modeRandom)
    return PrintConsole(kColourNotice, "Trivia is already off");
  game.modeAuto = false;
  game.modeOn = false;
  game.modeRandom = false;
  StopTimer();
  PrintConsole(kColourStatus, "Trivia deactivated");
}

// Random mode is phrase-triggered too (modeAuto is set in it), so "auto"
// there finds it already on auto and leaves the random starts on: the way
// back to plain phrase-triggered games is through "off" or "on".
void TurnAuto() {
  if (game.modeAuto) return PrintConsole(kColourNotice, "Trivia is already on auto");
  game.modeOn = false;
  game.modeAuto = true;
  game.modeRandom = false;
  PrintConsole(kColourStatus, "Trivia is now phrase-triggered");
}

void TurnRandom() {
  if (game.modeRandom) return PrintConsole(kColourNotice, "Trivia is already on random");
  game.modeOn = false;
  game.modeAuto = true;
  game.modeRandom = true;
  game.oddsDenominator = kOddsStart;
  PrintConsole(kColourStatus, "Trivia is now phrase-triggered and random");
}

}  // namespace

int32_t OnCommand(const char* text, uint32_t /*reserved1*/, uint32_t /*reserved2*/) {
  if (!text || !StartsWithIgnoreCase(text, kCommand)) return 0;
  const char* argument = text + sizeof kCommand - 1;
  if (EqualsIgnoreCase(argument, "on"))
    TurnOn();
  else if (EqualsIgnoreCase(argument, "off"))
    TurnOff();
  else if (EqualsIgnoreCase(argument, "auto"))
    TurnAuto();
  else if (EqualsIgnoreCase(argument, "random"))
    TurnRandom();
  else
    PrintConsole(kColourNotice, "The syntax of this command is: /trivia <on/off/auto/random>");
  return 1;
}
