// The directory the plug-in works in: it reads its three files from the
// current directory, so the sim enters it before loading the plug-in.
#pragma once

#include <string>
#include <vector>

struct WorkDir {
  std::string path;
  std::vector<std::string> notes;  // for the transcript: where, and what is missing
};

// Enters `dir` when given; otherwise creates a fresh directory under the
// user's data directory (or /tmp) with the starter questions and a
// configuration naming `account`, and enters that. False with `error`.
bool EnterWorkDir(const std::string& dir, const std::string& account, WorkDir* workDir,
                  std::string* error);

// Where the running program lies: the build and an install put the plug-in
// and the starter questions beside it.
std::string ProgramDir();
