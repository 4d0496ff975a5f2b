/*
 * Moves the whole process into a working directory, so relative paths used afterwards resolve
 * there. A given directory must already exist; with none given, a new one is made under the first
 * base that allows it.
 */
#include "work_dir.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

bool MakeDirs(const std::string& path) {
  // Starts at 1 to skip the root's slash: "/a/b" makes "/a", then "/a/b" on the last pass, when no
  // slash is left.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

// Under $XDG_DATA_HOME, ~/.local/share or the temporary directory.
std::string FreshDir() {
  std::vector<std::string> bases;
  auto add = [&](const char* variable, const char* below) {
    const char* value = getenv(variable);
    // An unset, empty or relative value is passed over.
    if (value && *value == '/') bases.push_back(value + std::string(below));
  };
  add("XDG_DATA_HOME", "");
  add("HOME", "/.local/share");
  add("TMPDIR", "");
  bases.push_back("/tmp");
  for (const std::string& base : bases) {
    std::string pattern = base + "/quizlark-sim/session-XXXXXX";
    // mkdtemp writes the name it chose over the X's in `pattern`. If either step fails, the next
    // base is tried.
    if (MakeDirs(base + "/quizlark-sim") && mkdtemp(&pattern[0])) return pattern;
  }
  return "";
}

}  // namespace

bool EnterWorkDir(const std::string& dir, WorkDir* workDir, std::string* error) {
  workDir->fresh = dir.empty();
  workDir->path = workDir->fresh ? FreshDir() : dir;
  if (workDir->path.empty()) {
    *error = "cannot create a working directory";
    return false;
  }
  if (chdir(workDir->path.c_str()) != 0) {
    *error = "cannot work in " + workDir->path + ": " + strerror(errno);
    return false;
  }
  return true;
}
