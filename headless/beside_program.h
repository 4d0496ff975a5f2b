// Where the running program lies: the build and an install put the plug-in,
// its platform library and the shipped questions (in examples/) beside it.
#pragma once

#include <string>

// The directory of the program's own file, links resolved; "." when unknown.
std::string ProgramDir();
