#include "3_host/folder_claim.h"

#include <stdio.h>

#include "2_data/folder_lock.h"
#include "3_host/output.h"

namespace {

FolderLock folderLock;
bool heldByAnother = false;  // another process held the lock at the last try

// Says so when another process holds the folder, by the result of a try of
// its lock; true then.
bool SayIfHeldByAnother(FolderLockResult result) {
  const uint32_t holder = folderLock.holderProcess;
  if (result != FolderLockResult::kHeldElsewhere || holder == GetCurrentProcessId()) return false;
  char process[32] = "";
  if (holder != 0) snprintf(process, sizeof process, " (process %lu)", (unsigned long)holder);
  PrintConsole(kColourError,
               "another Quizlark uses this folder: each overwrites the other's scores%s", process);
  return true;
}

}  // namespace

void ClaimFolder() {
  ReleaseFolder(&folderLock);
  const FolderLockResult result = LockFolder("", &folderLock);
  heldByAnother = SayIfHeldByAnother(result);
  if (result == FolderLockResult::kNoLocking)
    PrintConsole(
        kColourNotice,
        "The file system of this folder has no locks: a second Quizlark on it would go unnoticed");
  else if (result == FolderLockResult::kCannotOpen)
    PrintConsole(kColourNotice, "Could not create quizlark.lock");
}

void ClaimFolderBeforeSave() {
  if (heldByAnother) heldByAnother = SayIfHeldByAnother(LockFolder("", &folderLock));
}

void ReleaseFolderClaim() {
  ReleaseFolder(&folderLock);
  heldByAnother = false;
}
