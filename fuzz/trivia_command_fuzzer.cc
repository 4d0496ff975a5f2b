// The local user's slash commands, one per line ("+N" lets N seconds pass),
// from start-up on. A text is taken (result 1) exactly when it is answered
// with one console line; any other text prints nothing.
#include <string>

#include "4_game/trivia_command.h"
#include "fuzz_host.h"

namespace {

void Command(const std::string& line) {
  const int before = fuzz::ConsoleLines();
  const int32_t taken = game::OnCommand(fuzz::ExactText(line).get(), 0, 0);
  fuzz::Require(taken == 0 || taken == 1, "a command result other than 0 or 1");
  fuzz::Require(fuzz::ConsoleLines() - before == taken,
                "a command taken without one console line, or one ignored with a line");
  fuzz::CheckGame();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartWithSamples();
  fuzz::ForEachLine(data, size, Command);
  return 0;
}
