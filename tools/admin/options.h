// The options a command takes besides its arguments, each allowed only
// where it means something.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "admin_files.h"

struct Options {
  bool force = false;    // import, players: write although the file gets worse
  bool inPlace = false;  // import: OUT may be IN
  bool yes = false;      // players: do what cannot be undone without asking
  int backups = kDefaultBackups;
  std::string list;  // check-questions --list-KIND: the kind of finding listed alone
};

// Takes the options named in `allowed` ("--force --backups") out of `args`,
// wherever they stand; false, said on `err`, for a bad --backups count.
bool TakeOptions(std::vector<std::string>* args, const std::string& allowed, Options* options,
                 std::ostream& err);
