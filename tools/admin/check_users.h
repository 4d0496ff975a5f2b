// check-users FILE: every line of a users file that the plug-in reads
// differently from how it looks, with its number, and the count the plug-in
// prints on load.
#pragma once

#include <ostream>
#include <string>

// Returns kExitFindings when any line is read differently.
int CheckUsers(const std::string& path, std::ostream& out, std::ostream& err);
