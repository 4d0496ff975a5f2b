// Player commands in chat, during a continuous game whose first question is
// open. Input: lines "ACCOUNT<TAB>TEXT", a line without a tab is said by
// "Ann"; "+N" lets N seconds pass. An account is cut at 63 characters, as
// dispatch never passes a longer one.
#include <string>

#include "4_game/game_state.h"
#include "4_game/player_commands.h"
#include "4_game/trivia_command.h"
#include "fuzz_host.h"

namespace {

constexpr char kDefaultSpeaker[] = "Ann";
constexpr uint32_t kFirstQuestionSeconds = 5;

void Say(const std::string& line) {
  const size_t tab = line.find('\t');
  const std::string account = tab == std::string::npos
                                  ? kDefaultSpeaker
                                  : line.substr(0, tab).substr(0, game::kAccountBufferSize - 1);
  const std::string text = tab == std::string::npos ? line : line.substr(tab + 1);
  game::HandlePlayerCommand(fuzz::ExactText(account).get(), fuzz::ExactText(text).get());
  fuzz::CheckGame();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartWithSamples();
  game::OnCommand("trivia on", 0, 0);
  fuzz::PassSeconds(kFirstQuestionSeconds);
  fuzz::ForEachLine(data, size, Say);
  return 0;
}
