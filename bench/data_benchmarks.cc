// The data files and the queries on them, called in-process: loading the
// questions and the players, drawing a question, ranking, and ".rank N".
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "2_data/player_database.h"
#include "2_data/question_bank.h"
#include "2_data/text.h"
#include "4_game/game_state.h"
#include "4_game/player_commands.h"
#include "input_sizes.h"
#include "workspace.h"

namespace {

// Empty lists, their memory (records and nodes) given back to the system:
// the host loads its files at start-up, into fresh memory, and so does every
// load here.
void EmptyQuestionBank() {
  data::CreateQuestionBank();
  malloc_trim(0);
}

void EmptyPlayerDatabase() {
  data::CreatePlayerDatabase();
  malloc_trim(0);
}

void LoadQuestionFile(int64_t count) {
  EmptyQuestionBank();
  EnterScratchDirectory();
  LinkInput(InputFile("questions", count), data::kQuestionFile);
  data::LoadQuestions();
}

void LoadUsersFile(int64_t count) {
  EmptyPlayerDatabase();
  EnterScratchDirectory();
  LinkInput(InputFile("users", count), data::kUsersFile);
  data::LoadPlayers();
}

void BM_LoadQuestions(benchmark::State& state) {
  const std::string input = InputFile("questions", state.range(0));
  EnterScratchDirectory();
  LinkInput(input, data::kQuestionFile);
  for (auto _ : state) {
    state.PauseTiming();
    EmptyQuestionBank();
    state.ResumeTiming();
    data::LoadQuestions();
  }
  state.SetBytesProcessed(state.iterations() * FileSize(input));
  EmptyQuestionBank();
}

// The floor for a loader: its file read line by line with fgets into a
// buffer of the loader's piece size, nothing kept.
void ReadWithFgets(benchmark::State& state, const char* kind, size_t pieceSize) {
  const std::string input = InputFile(kind, state.range(0));
  std::vector<char> line(pieceSize);
  for (auto _ : state) {
    FILE* file = fopen(input.c_str(), "rb");
    if (!file) return state.SkipWithError("cannot open the input");
    while (fgets(line.data(), int(line.size()), file)) benchmark::DoNotOptimize(line.data());
    fclose(file);
  }
  state.SetBytesProcessed(state.iterations() * FileSize(input));
}

void BM_ReadLinesWithFgets(benchmark::State& state) {
  ReadWithFgets(state, "questions", data::kQuestionPieceSize);
}

void BM_ReadUsersWithFgets(benchmark::State& state) {
  ReadWithFgets(state, "users", data::kUsersPieceSize);
}

// What a page of fresh memory costs the loaders on this machine: 64 MB taken
// from the system in blocks of 1 MB, a byte of each of its 16,384 pages
// written, given back. The kernel's price for a page is a floor no loader goes below.
void BM_PageInFreshMemory(benchmark::State& state) {
  constexpr size_t kBlock = size_t(1) << 20, kBlocks = 64, kPage = 4096;
  std::vector<char*> blocks(kBlocks);
  for (auto _ : state) {
    for (char*& block : blocks) {
      block = static_cast<char*>(malloc(kBlock));
      if (!block) return state.SkipWithError("no memory");
      for (size_t at = 0; at < kBlock; at += kPage) block[at] = 1;
    }
    state.PauseTiming();
    for (char* block : blocks) free(block);
    malloc_trim(0);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kBlocks * kBlock));
}

// A draw as the ask step makes it, with the copy of the two texts it takes.
void BM_PickQuestion(benchmark::State& state) {
  LoadQuestionFile(state.range(0));
  for (auto _ : state) {
    const data::QuestionRecord* record = data::PickQuestion();
    data::CopyText(game::state.currentQuestion, sizeof game::state.currentQuestion,
                   record->question);
    data::CopyText(game::state.currentAnswer, sizeof game::state.currentAnswer, record->answer);
    benchmark::ClobberMemory();
  }
  EmptyQuestionBank();
}

void BM_LoadPlayers(benchmark::State& state) {
  const std::string input = InputFile("users", state.range(0));
  EnterScratchDirectory();
  LinkInput(input, data::kUsersFile);
  for (auto _ : state) {
    state.PauseTiming();
    EmptyPlayerDatabase();
    state.ResumeTiming();
    data::LoadPlayers();
  }
  state.SetBytesProcessed(state.iterations() * FileSize(input));
  EmptyPlayerDatabase();
}

void BM_RecomputeRanks(benchmark::State& state) {
  LoadUsersFile(state.range(0));
  for (auto _ : state) data::RecomputeRanks();
  EmptyPlayerDatabase();
}

// ".rank 1" from a moderator, whom the reply spacing of players never holds
// back; the channel's spacing is lifted before each query.
void BM_RankQuery(benchmark::State& state) {
  LoadUsersFile(state.range(0));
  data::AddPlayer("Moderator", 2, 1, 0);
  data::RecomputeRanks();
  for (auto _ : state) {
    game::state.lastQueryReply = 0;
    game::HandlePlayerCommand("Moderator", ".rank 1");
  }
  if (game::state.lastQueryReply == 0) state.SkipWithError("the query was not answered");
  EmptyPlayerDatabase();
}

// What the unload waits for: releasing every record of a loaded file. Each
// iteration loads the file again, untimed; a few iterations are enough.
constexpr int kDestroyIterations = 3;

void BM_DestroyQuestionBank(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    LoadQuestionFile(state.range(0));
    state.ResumeTiming();
    data::DestroyQuestionBank();
  }
}

void BM_DestroyPlayerDatabase(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    LoadUsersFile(state.range(0));
    state.ResumeTiming();
    data::DestroyPlayerDatabase();
  }
}

using benchmark::kMicrosecond, benchmark::kMillisecond;
BENCHMARK(BM_LoadQuestions)->Apply(QuestionFiles)->Unit(kMillisecond);
BENCHMARK(BM_ReadLinesWithFgets)->Apply(QuestionFiles)->Unit(kMillisecond);
BENCHMARK(BM_PickQuestion)->Apply(QuestionFiles);
BENCHMARK(BM_PageInFreshMemory)->Unit(kMillisecond);
BENCHMARK(BM_LoadPlayers)->Apply(UsersFiles)->Unit(kMillisecond);
BENCHMARK(BM_ReadUsersWithFgets)->Apply(UsersFiles)->Unit(kMillisecond);
BENCHMARK(BM_RecomputeRanks)->Apply(UsersFiles)->Unit(kMicrosecond);
BENCHMARK(BM_RankQuery)->Apply(UsersFiles)->Unit(kMicrosecond);
BENCHMARK(BM_DestroyQuestionBank)
    ->Apply(QuestionFiles)
    ->Iterations(kDestroyIterations)
    ->Unit(kMillisecond);
BENCHMARK(BM_DestroyPlayerDatabase)
    ->Apply(UsersFiles)
    ->Iterations(kDestroyIterations)
    ->Unit(kMillisecond);

}  // namespace
