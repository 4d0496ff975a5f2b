// Where the running program lies: the build and an install put the plug-in,
// its platform library and the shipped questions (in examples/) beside it.
// And the paths its command line names, which must outlive its move into
// the plug-in's folder.
#pragma once

#include <string>

// The directory of the program's own file, links resolved; "." when unknown.
std::string ProgramDir();

// `path` from the current directory, unless it is absolute or empty.
std::string Absolute(const std::string& path);
