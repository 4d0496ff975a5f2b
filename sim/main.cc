// quizlark-sim: loads the plug-in as a host does and plays the Battle.net
// server around it, so that anyone can watch and play the quiz at a terminal,
// and an operator can try a question file, a users file and a configuration.
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "3_host/clocks.h"
#include "answer_book.h"
#include "beside_program.h"
#include "bots.h"
#include "commands.h"
#include "data_folder.h"
#include "exit_status.h"
#include "fake_libc.h"
#include "history_recorder.h"
#include "host_kit.h"
#include "options.h"
#include "quizlark_version.h"
#include "script_session.h"
#include "server.h"
#include "terminal_session.h"
#include "time_line.h"
#include "transcript.h"
#include "work_dir.h"

namespace {

constexpr uint32_t kScriptSeed = 1;  // a script replays the same game unless told otherwise

uint32_t ChosenSeed(const SimOptions& options) {
  if (options.seeded) return options.seed;
  if (!options.script.empty()) return kScriptSeed;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return uint32_t(now.tv_nsec) ^ uint32_t(now.tv_sec) ^ uint32_t(getpid()) << 16;
}

bool UseColour() {
  const char* term = getenv("TERM");
  return isatty(STDOUT_FILENO) && !getenv("NO_COLOR") && !(term && std::string(term) == "dumb");
}

}  // namespace

int main(int argc, char** argv) {
  SimOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, &options, &error)) {
    fprintf(stderr, "quizlark-sim: %s\n%s", error.c_str(), kUsage);
    return kExitUsage;
  }
  if (options.help) {
    fputs(kUsage, stdout);
    return 0;
  }
  if (options.version) {
    puts("quizlark-sim " QUIZLARK_VERSION);
    return 0;
  }
  std::vector<std::string> script;
  if (!options.script.empty() && !ReadScript(options.script, &script, &error)) {
    fprintf(stderr, "quizlark-sim: %s\n", error.c_str());
    return kExitUsage;
  }
  // Named from where the sim was started, kept in its working directory.
  for (std::string* path : {&options.history, &options.boardHtml, &options.boardJson})
    *path = Absolute(*path);
  WorkDir workDir;
  if (!EnterWorkDir(options.dir, &workDir, &error)) {
    fprintf(stderr, "quizlark-sim: %s\n", error.c_str());
    return kExitUsage;
  }
  // Before anything touches the folder: this sim's alone, and writable.
  std::string refusal;
  if (const int status = datafolder::Claim(&refusal); status != kExitStopped) {
    fprintf(stderr, "quizlark-sim: %s\n", refusal.c_str());
    return status;
  }
  if (workDir.fresh) datafolder::GiveStarterFiles(options.account);
  const std::vector<datafolder::SummaryLine> summary =
      datafolder::Summary(datafolder::Read(), options.account);

  const bool realTime = options.script.empty() && options.speed == 0;
  const uint32_t seed = ChosenSeed(options);
  fakelibc::ResetRand(seed);  // the plug-in's chance
  if (!hostkit::Load(ProgramDir() + "/quizlark.so", host::kLevel3RecordSize, realTime,
                     options.start))
    return kExitFailed;

  Transcript transcript(UseColour(), hostkit::NowMs());
  for (const datafolder::SummaryLine& line : summary) transcript.Show(Shown::kSim, line.text);
  // Its times are the plug-in's clock: virtual days pass in the history too.
  auto tell = [&transcript](const std::string& text) { transcript.Show(Shown::kSim, text); };
  headless::HistoryRecorder history(
      headless::ChosenTargets(options.history, options.noHistory, options.boardHtml,
                              options.boardJson, options.boardEverySeconds),
      {tell, tell});
  history.Start(host::NowWallTime());
  Scheduler scheduler;
  Server server({options.account, options.quota, options.trace}, transcript, scheduler);
  server.WatchPlugin(
      {[&history](const std::string& line) { history.OnPluginLine(line, host::NowWallTime()); },
       [&history](const std::string& sender) { history.OnChannelLine(sender); },
       [&history] { history.AfterPluginCalls(host::NowWallTime()); }});
  server.Settle();  // the plug-in's start-up lines
  server.Connect();
  AnswerBook book;
  if (options.bots > 0) book.Load("triviaquestions.txt");
  Bots bots(options.bots, seed, server, scheduler, book);
  bots.Start();
  Commands commands(server, transcript, options.player);
  TimeLine timeLine(scheduler, server);

  if (options.script.empty()) {
    transcript.Show(Shown::kSim,
                    "say \"trivia\" or type /trivia on to start a game; /help lists the commands");
    RunTerminal(options.speed, timeLine, commands, transcript);
    transcript.Show(Shown::kSim,
                    "the scores stay in " + workDir.path + " (play on there with --dir)");
  } else {
    RunScript(script, hostkit::NowMs(), timeLine, commands, transcript);
  }
  history.Finish(host::NowWallTime());
  hostkit::Unload();
  return kExitStopped;
}
