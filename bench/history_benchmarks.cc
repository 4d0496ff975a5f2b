// The operator tool on a channel's score and question history: every period
// board with its page and JSON, and the questions report, as the commands
// run them.
#include <benchmark/benchmark.h>

#include <sstream>

#include "exit_status.h"
#include "history_inputs.h"

namespace {

using Command = int (*)(int64_t, std::ostream&, std::ostream&);

void Run(benchmark::State& state, Command command) {
  EnterScratchDirectory();
  for (auto _ : state) {
    std::ostringstream out, err;
    if (command(state.range(0), out, err) != kExitOk) return state.SkipWithError(err.str().c_str());
  }
  state.SetBytesProcessed(state.iterations() * FileSize(InputFile("history", state.range(0))));
}

void BM_HistoryBoards(benchmark::State& state) { Run(state, MakeBoards); }

void BM_QuestionsReport(benchmark::State& state) { Run(state, MakeReport); }

void HistoryFiles(benchmark::internal::Benchmark* benchmark) {
  for (int64_t count : kHistoryEventCounts) benchmark->Arg(count);
}

}  // namespace

BENCHMARK(BM_HistoryBoards)->Apply(HistoryFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuestionsReport)->Apply(HistoryFiles)->Unit(benchmark::kMillisecond);
