#include "work_dir.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace {

constexpr char kQuestionFile[] = "triviaquestions.txt";
constexpr char kUsersFile[] = "triviausers.txt";
constexpr char kConfigFile[] = "quizlark.cfg";

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Next to the executable, where the build and an install put it.
std::string FindStarterQuestions() {
  const std::string path = ProgramDir() + "/examples/" + kQuestionFile;
  return Exists(path) ? path : "";
}

bool MakeDirs(const std::string& path) {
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
    if (value && *value == '/') bases.push_back(value + std::string(below));
  };
  add("XDG_DATA_HOME", "");
  add("HOME", "/.local/share");
  add("TMPDIR", "");
  bases.push_back("/tmp");
  for (const std::string& base : bases) {
    std::string pattern = base + "/quizlark-sim/session-XXXXXX";
    if (MakeDirs(base + "/quizlark-sim") && mkdtemp(&pattern[0])) return pattern;
  }
  return "";
}

void Copy(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream(to, std::ios::binary) << in.rdbuf();
}

}  // namespace

std::string ProgramDir() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  path[length] = '\0';
  char* slash = strrchr(path, '/');
  if (slash) *slash = '\0';
  return path;
}

bool EnterWorkDir(const std::string& dir, const std::string& account, WorkDir* workDir,
                  std::string* error) {
  const bool fresh = dir.empty();
  const std::string path = fresh ? FreshDir() : dir;
  if (path.empty()) {
    *error = "cannot create a working directory";
    return false;
  }
  if (chdir(path.c_str()) != 0) {
    *error = "cannot work in " + path + ": " + strerror(errno);
    return false;
  }
  workDir->path = path;
  workDir->notes.push_back("working in " + path);
  if (fresh) {
    const std::string starter = FindStarterQuestions();
    if (starter.empty())
      workDir->notes.push_back("no starter questions found: the plug-in has none to ask");
    else
      Copy(starter, kQuestionFile);
    std::ofstream(kConfigFile, std::ios::binary) << "name=" << account << "\r\n";
    return true;
  }
  for (const char* file : {kQuestionFile, kUsersFile, kConfigFile})
    if (!Exists(file))
      workDir->notes.push_back(std::string("no ") + file + " here: the plug-in creates it empty");
  return true;
}
