// The sizes of the generated inputs, as bench/make-inputs writes them, and
// the benchmark arguments that run a benchmark once per input file.
#pragma once

#include <benchmark/benchmark.h>
#include <stdint.h>

constexpr int64_t kQuestionCounts[] = {1000, 100000, 1000000};
constexpr int64_t kPlayerCounts[] = {1000, 10000, 100000};

inline void QuestionFiles(benchmark::internal::Benchmark* benchmark) {
  for (int64_t count : kQuestionCounts) benchmark->Arg(count);
}

inline void UsersFiles(benchmark::internal::Benchmark* benchmark) {
  for (int64_t count : kPlayerCounts) benchmark->Arg(count);
}
