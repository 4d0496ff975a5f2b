// quizlark_bench INPUT_DIR [benchmark flags]: the benchmarks, on the inputs
// that bench/make-inputs wrote into INPUT_DIR.
#include <benchmark/benchmark.h>
#include <stdio.h>

#include "workspace.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 2 || !SetInputDirectory(argv[1])) {
    fprintf(stderr, "usage: %s INPUT_DIR [benchmark flags]\n", argv[0]);
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
