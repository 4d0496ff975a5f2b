// The built plug-in, driven as a host drives it while a game runs: a chat
// line from another user, and a correct answer from scoring to profile.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "2_data/player_database.h"
#include "2_data/question_bank.h"
#include "host_kit.h"
#include "input_sizes.h"
#include "workspace.h"

namespace {

const char kAccount[] = "Lobby";
constexpr int kQuestions = 100;
// The next question comes 18 s after an answer; answering just over 30 s
// after the previous one makes every answer write the profile as well.
constexpr int64_t kAnswerSpacingMs = 30001;

// The plug-in stays loaded from one benchmark to the next while the player
// count stays the same. Between iterations a question whose answer is
// "Paris" is open.
int64_t loadedPlayers = 0;

void EnterGame(int64_t players) {
  if (loadedPlayers == players) return;
  EnterScratchDirectory();
  LinkInput(InputFile("users", players), data::kUsersFile);
  std::string questions;
  for (int number = 1; number <= kQuestions; ++number)
    questions +=
        "Question number " + std::to_string(number) + ": what is the capital of France?*Paris\r\n";
  WriteScratchFile(data::kQuestionFile, questions);
  if (!hostkit::Load()) exit(1);
  hostkit::EnterChannel(kAccount);
  hostkit::SetEcho(kAccount);
  hostkit::Command("trivia on");
  hostkit::Advance(5000);  // the first question
  hostkit::ClearRecording();
  loadedPlayers = players;
}

void BM_ChatLine(benchmark::State& state) {
  EnterGame(state.range(0));
  for (auto _ : state) hostkit::Talk("Chatter", "anyone know when the next tournament starts");
  hostkit::ClearRecording();
}

void BM_CorrectAnswer(benchmark::State& state) {
  EnterGame(state.range(0));
  for (auto _ : state) {
    hostkit::Talk("Answerer", "paris");
    state.PauseTiming();
    if (hostkit::Recorded().chat.empty() || hostkit::Recorded().packets.empty())
      return state.SkipWithError("the answer was not scored, or no profile was written");
    hostkit::Advance(kAnswerSpacingMs);
    hostkit::ClearRecording();
    state.ResumeTiming();
  }
}

// The floor for a correct answer: the users file, already in memory, written
// beside the old one and swapped in, as the save does it. `durably` adds the
// disk flush of the data and of the directory, which the correct answer's
// benchmark leaves out (see no_disk_flush.cc).
void WriteUsersFile(benchmark::State& state, bool durably) {
  const std::string content = ReadInput(InputFile("users", state.range(0)));
  EnterScratchDirectory();
  for (auto _ : state) {
    FILE* file = fopen("triviausers.txt.new", "wb");
    if (!file || fwrite(content.data(), 1, content.size(), file) != content.size() ||
        (durably && (fflush(file) != 0 || fdatasync(fileno(file)) != 0)) || fclose(file) != 0 ||
        rename("triviausers.txt.new", data::kUsersFile) != 0)
      return state.SkipWithError("cannot write the users file");
    if (durably) {
      FILE* directory = fopen(".", "r");
      if (!directory || fsync(fileno(directory)) != 0)
        return state.SkipWithError("no directory sync");
      fclose(directory);
    }
  }
  state.SetBytesProcessed(state.iterations() * int64_t(content.size()));
}

void BM_WriteUsersFile(benchmark::State& state) { WriteUsersFile(state, false); }
void BM_WriteUsersFileDurably(benchmark::State& state) { WriteUsersFile(state, true); }

BENCHMARK(BM_ChatLine)->Apply(UsersFiles);
BENCHMARK(BM_CorrectAnswer)->Apply(UsersFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteUsersFile)->Apply(UsersFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteUsersFileDurably)->Apply(UsersFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
