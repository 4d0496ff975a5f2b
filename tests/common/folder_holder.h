// Another process on a data folder: a child that takes the folder (its lock,
// or a whole plug-in loaded there) and waits until it is killed, as a bot
// ends when it crashes. It keeps none of this process's open files, so only
// what it took itself holds anything.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "2_data/folder_lock.h"

class FolderHolder {
 public:
  // `take` runs in the child; true when it took what it should.
  explicit FolderHolder(const std::function<bool()>& take) {
    int ready[2];
    if (pipe(ready) != 0) {
      ADD_FAILURE() << "no pipe";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      for (int descriptor = 3; descriptor < 1024; ++descriptor)
        if (descriptor != ready[1]) close(descriptor);
      const char took = take() ? 1 : 0;
      if (write(ready[1], &took, 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char took = 0;
    if (pid_ < 0 || read(ready[0], &took, 1) != 1) ADD_FAILURE() << "the child did not start";
    close(ready[0]);
    took_ = took == 1;
  }

  // Holds the lock of `folder` as a host does; `took` when it was kLocked.
  explicit FolderHolder(const std::string& folder)
      : FolderHolder([folder] {
          data::FolderLock lock;
          return data::LockFolder(folder.c_str(), &lock) == data::FolderLockResult::kLocked;
        }) {}

  ~FolderHolder() { Kill(); }

  pid_t pid() const { return pid_; }
  bool took() const { return took_; }

  // Kills the child and waits until it is gone.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  bool took_ = false;
};
