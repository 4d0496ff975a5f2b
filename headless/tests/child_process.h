// A program a test runs: its standard input on a pipe, its standard output
// and error together on another, collected line by line. It gets SIGTERM when
// the test process dies, so nothing outlives a crashed test.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
 public:
  // `environment` is added to this process's, without QUIZLARK_PASSWORD.
  // An `unprivileged` child of a test that runs as root runs as nobody,
  // whom file permissions bind.
  ChildProcess(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment = {}, bool unprivileged = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  int outputFd() const { return output_; }
  void ReadAvailable();
  const std::vector<std::string>& lines() const { return lines_; }
  const std::string& output() const { return text_; }

  bool Write(const std::string& text);
  void Signal(int signal);
  // The exit status once it has exited within `timeoutMs`, else -1.
  int WaitExit(int timeoutMs);

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int status_ = -1;
  std::string text_;
  std::string partial_;
  std::vector<std::string> lines_;
};
