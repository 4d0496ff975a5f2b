// quizlark-host: runs the quiz plug-in on a Battle.net-compatible chat server
// without a Windows chat client, with the same plug-in, host record and files.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "beside_program.h"
#include "data_folder.h"
#include "exit_status.h"
#include "host_console.h"
#include "host_loop.h"
#include "host_options.h"
#include "quizlark_version.h"
#include "secrets.h"

namespace {

int stopPipe[2] = {-1, -1};

void OnStopSignal(int) {
  const char byte = 0;
  (void)!write(stopPipe[1], &byte, 1);
}

// A stop signal makes the returned descriptor readable.
int WatchStopSignals() {
  if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
  return stopPipe[0];
}

// The plug-in's folder, before anything touches it: this bot's alone, and
// writable. kExitStopped when it is.
int ClaimFolder(headless::Console& console) {
  std::string refusal;
  const int status = datafolder::Claim(&refusal);
  if (status != kExitStopped) console.Error(refusal);
  return status;
}

void ShowSummary(const datafolder::Contents& contents, const std::string& account,
                 headless::Console& console) {
  for (const datafolder::SummaryLine& line : datafolder::Summary(contents, account))
    line.problem ? console.Warning(line.text) : console.Info(line.text);
}

}  // namespace

int main(int argc, char** argv) {
  headless::HostOptions options;
  std::string error;
  if (!headless::ParseHostOptions(argc, argv, &options, &error)) {
    fprintf(stderr, "quizlark-host: %s\n%s", error.c_str(), headless::kHostUsage);
    return kExitUsage;
  }
  if (options.help) {
    fputs(headless::kHostUsage, stdout);
    return 0;
  }
  if (options.version) {
    puts("quizlark-host " QUIZLARK_VERSION);
    return 0;
  }
  // Before the password is read: nothing of it may reach a core dump.
  std::string coreDumps;
  if (!options.allowCoreDumps) headless::ForbidCoreDumps(&coreDumps);
  headless::Credentials credentials;
  credentials.account = options.account;
  credentials.create = options.create;
  std::vector<std::string> warnings;
  credentials.passwordHash = headless::ReadPassword(options.passwordFile, &warnings, &error);
  headless::Console console;
  if (!credentials.passwordHash ||
      (!options.logFile.empty() &&
       !console.OpenLog(options.logFile, options.logMaxBytes, &error))) {
    fprintf(stderr, "quizlark-host: %s\n", error.c_str());
    return kExitUsage;
  }
  if (!coreDumps.empty()) warnings.push_back(coreDumps);
  for (const std::string& warning : warnings) console.Warning(warning);
  const std::string pluginPath =
      options.pluginPath.empty() ? ProgramDir() + "/quizlark.so" : Absolute(options.pluginPath);
  for (std::string* path : {&options.history, &options.boardHtml, &options.boardJson})
    *path = Absolute(*path);
  // The plug-in reads and writes its three files in the working directory.
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) {
    console.Error("cannot enter the directory " + options.directory + ": " + strerror(errno));
    return kExitUsage;
  }
  if (const int status = ClaimFolder(console); status != kExitStopped) return status;
  if (options.starterFiles) datafolder::GiveStarterFiles(options.account);
  const datafolder::Contents contents = datafolder::Read();
  ShowSummary(contents, options.account, console);
  const int stopFd = WatchStopSignals();
  if (stopFd < 0) {
    console.Error("cannot watch for stop signals");
    return kExitFailed;
  }
  return headless::RunHost(options, credentials, headless::BoundsForThisRun(), pluginPath,
                           contents.questions, console, stopFd);
}
