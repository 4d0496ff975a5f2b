// players FILE COMMAND ...: lists the players of a users file, or changes
// it (set-level, rename, merge, remove, reset-scores), keeping backups. Names are matched as
// the plug-in matches them, ignoring ASCII letter case, and a change applies
// to every record of the name, as the plug-in's own updates do.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "options.h"

// args: FILE, the command and its arguments. merge, remove and
// reset-scores ask on `in` when it is a terminal, and need --yes otherwise.
// Every command shows on `err` the lines the plug-in reads differently; a
// change refuses to rewrite them without --force.
int ManagePlayers(const std::vector<std::string>& args, const Options& options, std::istream& in,
                  bool inIsTerminal, std::ostream& out, std::ostream& err);
