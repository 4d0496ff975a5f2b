// check-users FILE: every line of a users file that the plug-in reads
// differently from how it looks, with its number, and the count the plug-in
// prints on load.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "users_check.h"

// Returns kExitFindings when any line is read differently.
int CheckUsers(const std::string& path, std::ostream& out, std::ostream& err);

// "line 3: no score or time of the last answer: read as 0", one a line.
void PrintUsersFindings(const std::vector<UsersFinding>& findings, std::ostream& out);
