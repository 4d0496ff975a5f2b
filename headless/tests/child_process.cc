/*
 * Forks and execs a program with its input and output on pipes, gathers what it prints and reaps
 * it. Output reaches text_ and lines_ only when ReadAvailable runs, which WaitExit also does while
 * it polls. status_ stays negative until waitpid has collected the child, and Signal, WaitExit and
 * through it the destructor go by that.
 */
#include "child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace {

constexpr int kStopTimeoutMs = 10000;
constexpr uid_t kNobody = 65534;

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, bool unprivileged) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable)
    if (strncmp(*variable, "QUIZLARK_PASSWORD=", 18) != 0) variables.push_back(*variable);
  variables.insert(variables.end(), environment.begin(), environment.end());
  // These pointers lead into the strings of arguments and variables, so neither may change before
  // execve.
  std::vector<char*> argv, envp;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  for (const std::string& variable : variables) envp.push_back(const_cast<char*>(variable.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  signal(SIGPIPE, SIG_IGN);  // a child that has gone must not take the test with it
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) abort();
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    if (unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(127);
    // After the change of user, which clears it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that died before prctl took effect would bring no signal; the changed parent id
    // shows it.
    if (getppid() != parent) _exit(127);
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  input_ = in[1];
  output_ = out[0];
  // Lets ReadAvailable return when the pipe is empty instead of waiting for the child.
  fcntl(output_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
  if (WaitExit(0) < 0) {
    Signal(SIGTERM);
    if (WaitExit(kStopTimeoutMs) < 0) {
      Signal(SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  close(input_);
  close(output_);
}

void ChildProcess::ReadAvailable() {
  char chunk[4096];
  ssize_t n;
  while ((n = read(output_, chunk, sizeof chunk)) > 0) {
    text_.append(chunk, size_t(n));
    partial_.append(chunk, size_t(n));
    // "ab\ncd" adds the line "ab" and leaves "cd" in partial_ until its newline comes.
    for (size_t end; (end = partial_.find('\n')) != std::string::npos; partial_.erase(0, end + 1))
      lines_.push_back(partial_.substr(0, end));
  }
}

bool ChildProcess::Write(const std::string& text) {
  return write(input_, text.data(), text.size()) == ssize_t(text.size());
}

void ChildProcess::Signal(int signal) {
  // Once the child is reaped, its pid may belong to another process.
  if (status_ < 0) kill(pid_, signal);
}

int ChildProcess::WaitExit(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (status_ < 0) {
    ReadAvailable();  // a full pipe would hold the child up
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Exit code 3 gives 3; death by SIGKILL, signal 9, gives 137, as shells report it.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Takes what the child wrote between the last read and its exit.
  ReadAvailable();
  return status_;
}
