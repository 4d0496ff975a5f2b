// The question file from arbitrary bytes. Every question taken keeps the
// file's bounds, and a continuous game then asks one, gives its three hints
// and tells its answer.
#include <string.h>

#include "2_data/question_bank.h"
#include "4_game/dispatch.h"
#include "4_game/trivia_command.h"
#include "bnet/protocol.h"
#include "fuzz_host.h"

namespace {

constexpr uint32_t kFirstQuestionSeconds = 5, kStepSeconds = 12, kSteps = 4;

void CheckQuestion(const data::QuestionRecord* record) {
  const size_t question = strlen(record->question), answer = strlen(record->answer);
  fuzz::Require(question >= data::kQuestionMin && question <= data::kQuestionMax,
                "a question of a length the file does not allow");
  fuzz::Require(answer >= 1 && answer <= data::kAnswerMax,
                "an answer of a length the file does not allow");
  fuzz::Require(!strchr(record->question, '\n') && !strchr(record->answer, '\n'),
                "a line feed inside a question");
}

void PlayOneCycle() {
  game::OnCommand("trivia on", 0, 0);
  fuzz::SendChatEvent(bnet::kChannel, fuzz::kAccount, "Trivia");
  fuzz::PassSeconds(kFirstQuestionSeconds);
  for (uint32_t step = 0; step < kSteps; ++step) {
    fuzz::Echo();
    fuzz::PassSeconds(kStepSeconds);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PrivateDirectory inside;
  fuzz::StartFresh();
  fuzz::WriteFile(data::kQuestionFile, data, size);
  data::LoadQuestions();
  data::ForEach(data::questionBank.list, CheckQuestion);
  if (data::Count(data::questionBank.list) > 0) PlayOneCycle();
  return 0;
}
