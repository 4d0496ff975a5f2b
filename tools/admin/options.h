// The options a command takes besides its arguments, each allowed only
// where it means something. A word that begins with "--" is always an
// option: it is never taken as a file name.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "admin_files.h"

struct Options {
  bool force = false;    // import, packs, players: write although the file gets worse
  bool inPlace = false;  // import, packs: OUT may be an input
  bool yes = false;      // players: do what cannot be undone without asking
  bool help = false;     // any command: its usage
  int backups = kDefaultBackups;
  std::string html, json;  // leaderboard, questions-report: where the page and the JSON go
  std::string history;     // history, leaderboard: the history file
  std::string zone, at;    // leaderboard: where a day begins, and the moment of the boards
  std::string list;        // check-questions --list-KIND: the kind of finding listed alone
};

// Takes the options named in `allowed` ("--force --backups") out of `args`,
// wherever they stand; false, said on `err`, for an option whose value is
// missing or bad, and for any other word that begins with "--", followed by
// the command's `usage`.
bool TakeOptions(std::vector<std::string>* args, const std::string& allowed,
                 const std::string& usage, Options* options, std::ostream& err);
