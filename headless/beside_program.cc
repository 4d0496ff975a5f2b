/*
 * Finds the program's folder through its /proc link and completes relative paths.
 */
#include "beside_program.h"

#include <limits.h>
#include <unistd.h>

std::string ProgramDir() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string program(path, size_t(length));
  const size_t slash = program.rfind('/');
  // "/bot" has its slash at 0, where substr would leave nothing, so the root is named outright.
  return slash == 0 ? "/" : program.substr(0, slash);
}

std::string Absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}
