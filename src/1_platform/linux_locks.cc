// The Windows file locks, for Linux, as flock(2): a lock belongs to one open
// of the file, so a second open conflicts even within the process, and the
// kernel drops it when the last descriptor of that open closes, a killed
// process's included. flock locks the whole file: the byte range asked for
// is not needed, since these locks are advisory and never stop a read.
#include <errno.h>
#include <sys/file.h>

#include "windows_api.h"

extern "C" {

BOOL LockFileEx(HANDLE file, DWORD flags, DWORD, DWORD, DWORD, OVERLAPPED*) {
  const int operation = (flags & LOCKFILE_EXCLUSIVE_LOCK ? LOCK_EX : LOCK_SH) |
                        (flags & LOCKFILE_FAIL_IMMEDIATELY ? LOCK_NB : 0);
  int result;
  do result = flock(int(intptr_t(file)), operation);
  while (result != 0 && errno == EINTR);
  return result == 0;
}

BOOL UnlockFileEx(HANDLE file, DWORD, DWORD, DWORD, OVERLAPPED*) {
  return flock(int(intptr_t(file)), LOCK_UN) == 0;
}

}  // extern "C"
