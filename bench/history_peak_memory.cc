// quizlark_history_peak_memory INPUT_DIR: makes every board with its page
// and JSON, then the questions report, from the year of history that
// bench/make-inputs wrote, and prints how far the process's peak resident
// size grew beside the history's size: the history is streamed, so the
// growth follows the players and the questions, not the events.
#include <stdio.h>

#include <sstream>

#include "exit_status.h"
#include "history_inputs.h"

int main(int argc, char** argv) {
  if (argc != 2 || !SetInputDirectory(argv[1])) {
    fprintf(stderr, "usage: %s INPUT_DIR\n", argv[0]);
    return 2;
  }
  const int64_t events = kHistoryEventCounts[1];
  const int64_t fileBytes = FileSize(InputFile("history", events));
  EnterScratchDirectory();
  const int64_t before = PeakResidentBytes();
  std::ostringstream out, err;
  if (MakeBoards(events, out, err) != kExitOk || MakeReport(events, out, err) != kExitOk) {
    fprintf(stderr, "%s", err.str().c_str());
    return 1;
  }
  const int64_t growth = PeakResidentBytes() - before;
  printf("history_events %lld file_bytes %lld peak_growth_bytes %lld ratio %.3f\n",
         static_cast<long long>(events), static_cast<long long>(fileBytes),
         static_cast<long long>(growth), double(growth) / double(fileBytes));
  return 0;
}
