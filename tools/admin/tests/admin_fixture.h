// A fresh working directory for every test, files in it, and the built
// quizlark-admin run there as an operator runs it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace admintest {

struct ToolRun {
  int status;
  std::string out, err;
};

inline void WriteFile(const std::string& name, const std::string& content) {
  std::ofstream(name, std::ios::binary) << content;
}

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

inline bool FileExists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the tool in the working directory; its output is caught in files there.
inline ToolRun RunAdmin(const std::vector<std::string>& args) {
  std::string command = ShellQuoted(QUIZLARK_ADMIN);
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  const int result = system((command + " >tool.out 2>tool.err").c_str());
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
  void SetUp() override {
    char pattern[] = "/tmp/quizlark-admin-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    ASSERT_EQ(chdir(directory_.c_str()), 0);
  }

  void TearDown() override {
    if (chdir("/tmp") == 0) system(("rm -rf " + ShellQuoted(directory_)).c_str());
  }

  std::string directory_;
};

}  // namespace admintest
