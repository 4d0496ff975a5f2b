// One bot per data folder. Two bots on one folder each save their own
// memory of the players over the other's, so scores won with one are lost.
// The file quizlark.lock in the folder is held open and locked while a bot
// runs; the kernel drops the lock when the process dies, so a crash leaves
// none behind. The holder writes its process id at the start of the file.
#pragma once

#include <stdint.h>

#include "1_platform/windows_api.h"

namespace data {

constexpr char kFolderLockFile[] = "quizlark.lock";

enum class FolderLockResult { kLocked, kHeldElsewhere, kNoLocking, kCannotOpen };

// Open (and locked) only after kLocked; ReleaseFolder lets it go.
struct FolderLock {
  HANDLE file = INVALID_HANDLE_VALUE;
  uint32_t holderProcess = 0;
};

// Tries the lock of `folder` ("" or "." = the working directory) without
// waiting. kLocked: ours, our process id written into the file (and in
// holderProcess). kHeldElsewhere: another open holds it, in this process or
// another; holderProcess = the id written by the holder (0 if unreadable).
// kNoLocking: the file system has no locks (proceed, warn once).
// kCannotOpen: the lock file could not be created or opened; a symbolic link
// in its place is never followed.
FolderLockResult LockFolder(const char* folder, FolderLock* lock);

// Unlocks and closes a lock that LockFolder took; does nothing otherwise.
void ReleaseFolder(FolderLock* lock);

}  // namespace data
