#include "terminal_session.h"

#include <math.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "host_kit.h"
#include "line_editor.h"

namespace {

constexpr int kLongestWaitMs = 60000;

volatile sig_atomic_t stopRequested = 0;

void OnStopSignal(int) { stopRequested = 1; }

// Without SA_RESTART, so that the wait for input returns at once.
void CatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

int64_t RealMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Catches the clock up with real time: the real clock by delivering what is
// due, the virtual one by moving it on by the scaled real time passed.
class Pace {
 public:
  Pace(double speed, TimeLine& timeLine)
      : speed_(speed), timeLine_(timeLine), realStart_(RealMs()), simStart_(hostkit::NowMs()) {}

  void CatchUp() {
    if (speed_ > 0)
      timeLine_.RunUntil(simStart_ + int64_t((RealMs() - realStart_) * speed_));
    else
      timeLine_.RunDue();
  }

  // Real milliseconds until the next expiry or event; -1: nothing waits.
  int WaitMs() const {
    int64_t next = 0;
    if (!timeLine_.Next(&next)) return -1;
    const double simMs = double(next - hostkit::NowMs());
    const double realMs = ceil(speed_ > 0 ? simMs / speed_ : simMs);
    return int(std::clamp(realMs, 0.0, double(kLongestWaitMs)));
  }

 private:
  double speed_;
  TimeLine& timeLine_;
  int64_t realStart_;
  int64_t simStart_;
};

}  // namespace

void RunTerminal(double speed, TimeLine& timeLine, Commands& commands, Transcript& transcript) {
  CatchStopSignals();
  bool ended = false;
  auto editor = OpenLineEditor(
      "> ",
      [&](const std::string& line) {
        const std::string error = commands.Handle(line);
        if (!error.empty()) transcript.Show(Shown::kError, error);
      },
      [&] { ended = true; });
  transcript.SetSink([&](const std::string& line) { editor->Print(line); });
  Pace pace(speed, timeLine);
  while (!ended && !commands.QuitRequested() && !stopRequested) {
    pace.CatchUp();
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, pace.WaitMs()) > 0 && !stopRequested) {
      pace.CatchUp();  // a line is handled at the time it came
      editor->ReadReady();
    }
  }
  transcript.SetSink(nullptr);
}
