// The plug-in's data folder as a host sees it: the current directory, where
// the plug-in reads and writes its three files. Before the plug-in loads,
// the host makes sure the bot can write there and tells the operator what
// the plug-in will find; when a save fails, it finds the system's reason.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

namespace datafolder {

// The current directory, absolute.
std::string Here();

// Claims the folder for this process, before anything else touches it: its
// lock, held until the process ends, then a check that the bot can create
// files there and that each of its three files, where there is one, is a
// regular file. kExitStopped when the bot may start (also on a file system
// without locks, which the plug-in tells of when it loads), else the exit
// status with `refusal` set, a line naming the folder or the file and the
// reason.
int Claim(std::string* refusal);

// A new bot's folder: every question we ship when it has no question file,
// and a configuration naming `account` when it has none.
void GiveStarterFiles(const std::string& account);

// What the plug-in will find, read as it reads the files; nothing is created.
struct Contents {
  std::vector<std::string> missing;  // of the three files
  std::string configName;            // the account quizlark.cfg names, as the plug-in keeps it
  int32_t questions = 0, players = 0;
};
Contents Read();

struct SummaryLine {
  bool problem;  // something the operator should mend
  std::string text;
};
// The start-up summary for the bot's `account`: the folder, the configured
// name against the account, the mode, the counts and each missing file
// with what to do.
std::vector<SummaryLine> Summary(const Contents& contents, const std::string& account);

// The plug-in's console line after a failed save of the players.
bool IsSaveFailure(const std::string& pluginLine);
// Why that save failed, found by trying what the save does: one line naming
// the path and the system's reason.
std::string SaveFailureReason();

// Players in the users file as it is now, 0 when there is none.
int32_t CountPlayers();

}  // namespace datafolder
