// The directory the plug-in works in: it reads its three files from the
// current directory, so the sim enters it before loading the plug-in.
#pragma once

#include <string>

struct WorkDir {
  std::string path;
  bool fresh;  // made for this session
};

// Enters `dir` when given; otherwise creates a fresh directory under the
// user's data directory (or /tmp) and enters that. False with `error`.
bool EnterWorkDir(const std::string& dir, WorkDir* workDir, std::string* error);
