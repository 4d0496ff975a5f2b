#include "2_data/folder_lock.h"

#include <stdio.h>
#include <string.h>

namespace data {

namespace {

// The id is decimal text at the start of the file; the lock covers one byte
// well past it, since a Windows lock stops reads too, and others must still
// read who holds the folder.
constexpr DWORD kIdBytes = 16;
constexpr DWORD kLockedByte = 4096;

constexpr size_t kLockPathSize = 1024;

bool LockPathOf(const char* folder, char (&path)[kLockPathSize]) {
  const size_t length = strlen(folder);
  const bool here = length == 0 || strcmp(folder, ".") == 0;
  const bool separated = length > 0 && (folder[length - 1] == '/' || folder[length - 1] == '\\');
  const int written =
      here ? snprintf(path, sizeof path, "%s", kFolderLockFile)
           : snprintf(path, sizeof path, "%s%s%s", folder, separated ? "" : "/", kFolderLockFile);
  return written > 0 && size_t(written) < sizeof path;
}

bool Rewind(HANDLE file) { return SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0; }

// The id at the start of the file; 0 when there is none.
uint32_t ReadHolder(HANDLE file) {
  char text[kIdBytes];
  DWORD read = 0;
  if (!Rewind(file) || !ReadFile(file, text, sizeof text, &read, nullptr)) return 0;
  uint64_t id = 0;
  for (DWORD i = 0; i < read && text[i] >= '0' && text[i] <= '9'; ++i) {
    id = id * 10 + uint64_t(text[i] - '0');
    if (id > UINT32_MAX) return 0;
  }
  return uint32_t(id);
}

// "1234\r\n", and nothing left of a longer id written before.
void WriteOwnId(HANDLE file) {
  char text[kIdBytes];
  const int length = snprintf(text, sizeof text, "%lu\r\n", (unsigned long)GetCurrentProcessId());
  DWORD written = 0;
  if (Rewind(file) && WriteFile(file, text, DWORD(length), &written, nullptr)) SetEndOfFile(file);
}

OVERLAPPED LockedRange() {
  OVERLAPPED range = {};
  range.Offset = kLockedByte;
  return range;
}

}  // namespace

FolderLockResult LockFolder(const char* folder, FolderLock* lock) {
  *lock = FolderLock();
  char path[kLockPathSize];
  if (!LockPathOf(folder, path)) return FolderLockResult::kCannotOpen;
  const HANDLE file =
      CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FolderLockResult::kCannotOpen;
  OVERLAPPED range = LockedRange();
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
    WriteOwnId(file);  // without it the lock still holds; others read 0
    lock->file = file;
    lock->holderProcess = GetCurrentProcessId();
    return FolderLockResult::kLocked;
  }
  // Any failure other than a conflict: this file system cannot lock.
  const bool held = GetLastError() == ERROR_LOCK_VIOLATION;
  if (held) lock->holderProcess = ReadHolder(file);
  CloseHandle(file);
  return held ? FolderLockResult::kHeldElsewhere : FolderLockResult::kNoLocking;
}

void ReleaseFolder(FolderLock* lock) {
  if (lock->file == INVALID_HANDLE_VALUE) return;
  OVERLAPPED range = LockedRange();
  UnlockFileEx(lock->file, 0, 1, 0, &range);
  CloseHandle(lock->file);
  *lock = FolderLock();
}

}  // namespace data
