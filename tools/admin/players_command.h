// players FILE COMMAND ...: lists the players of a users file, or changes
// it (set-level, rename, merge, remove, reset-scores). Names are matched as
// the plug-in matches them, ignoring ASCII letter case, and a change applies
// to every record of the name, as the plug-in's own updates do.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// args: FILE, the command and its arguments.
int ManagePlayers(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
