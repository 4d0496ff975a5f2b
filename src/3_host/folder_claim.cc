#include "3_host/folder_claim.h"

#include <stdio.h>

#include "2_data/folder_lock.h"
#include "3_host/output.h"

namespace host {

namespace {

data::FolderLock folderLock;
bool heldByAnother = false;  // another process held the lock at the last try

// Says so when another process holds the folder, by the result of a try of
// its lock; true then.
bool SayIfHeldByAnother(data::FolderLockResult result) {
  const uint32_t holder = folderLock.holderProcess;
  if (result != data::FolderLockResult::kHeldElsewhere || holder == GetCurrentProcessId())
    return false;
  char process[32] = "";
  if (holder != 0) snprintf(process, sizeof process, " (process %lu)", (unsigned long)holder);
  PrintConsole(kColourError,
               "another Quizlark uses this folder: each overwrites the other's scores%s", process);
  return true;
}

}  // namespace

void ClaimFolder() {
  data::ReleaseFolder(&folderLock);
  const data::FolderLockResult result = data::LockFolder("", &folderLock);
  heldByAnother = SayIfHeldByAnother(result);
  if (result == data::FolderLockResult::kNoLocking)
    PrintConsole(
        kColourNotice,
        "The file system of this folder has no locks: a second Quizlark on it would go unnoticed");
  else if (result == data::FolderLockResult::kCannotOpen)
    PrintConsole(kColourNotice, "Could not create quizlark.lock");
}

void ClaimFolderBeforeSave() {
  if (heldByAnother) heldByAnother = SayIfHeldByAnother(data::LockFolder("", &folderLock));
}

void ReleaseFolderClaim() {
  data::ReleaseFolder(&folderLock);
  heldByAnother = false;
}

}  // namespace host
