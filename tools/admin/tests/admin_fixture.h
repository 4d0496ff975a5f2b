// A fresh working directory for every test, files in it, and the built
// quizlark-admin run there as an operator runs it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/scratch_directory.h"

namespace admintest {

struct ToolRun {
  int status;
  std::string out, err;
};

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the tool in the working directory; its output is caught in files there.
inline ToolRun RunAdmin(const std::vector<std::string>& args) {
  std::string command = ShellQuoted(QUIZLARK_ADMIN);
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  // Never a terminal: a command that would ask refuses instead.
  const int result = system((command + " </dev/null >tool.out 2>tool.err").c_str());
  ToolRun run{WIFEXITED(result) ? WEXITSTATUS(result) : -1, ReadFile("tool.out"),
              ReadFile("tool.err")};
  remove("tool.out");
  remove("tool.err");
  return run;
}

// The test's data files, kept with the sources.
inline std::string TestData(const std::string& name) {
  return std::string(ADMIN_TEST_DATA) + "/" + name;
}

class AdminTest : public ::testing::Test {
 protected:
  ScratchDirectory directory_;
};

}  // namespace admintest
