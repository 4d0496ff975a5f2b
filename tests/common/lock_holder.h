// Another process that holds a data folder's lock: a child that takes it and
// waits until it is killed, as a bot ends when it crashes.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "data/folder_lock.h"

class LockHolder {
 public:
  // `take` runs in the child and returns what LockFolder returned there.
  explicit LockHolder(const std::function<FolderLockResult()>& take) {
    int ready[2];
    if (pipe(ready) != 0) {
      ADD_FAILURE() << "no pipe";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      const char result = char(take());
      if (write(ready[1], &result, 1) != 1) _exit(1);
      for (;;) pause();
    }
    char result = -1;
    close(ready[1]);
    if (pid_ < 0 || read(ready[0], &result, 1) != 1) ADD_FAILURE() << "the holder did not start";
    close(ready[0]);
    result_ = FolderLockResult(result);
  }

  // Holds the lock of `folder` as a host does.
  explicit LockHolder(const std::string& folder)
      : LockHolder([folder] {
          FolderLock lock;
          return LockFolder(folder.c_str(), &lock);
        }) {}

  ~LockHolder() { Kill(); }

  pid_t pid() const { return pid_; }
  FolderLockResult result() const { return result_; }

  // Kills the child and waits until it is gone.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  FolderLockResult result_ = FolderLockResult::kCannotOpen;
};
