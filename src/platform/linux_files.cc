// Durable file replacement for Linux. FlushFileBuffers is fdatasync(2): the
// file's data reaches the disk. MoveFileExA with the replace flag is
// rename(2), which swaps the new file in as one step, so readers see the old
// or the new; with the write-through flag it returns only once the directory
// that records the swap is on the disk too, as Windows does.
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "windows_api.h"

namespace {

// The directory that holds `path`.
std::string DirectoryOf(const char* path) {
  const char* slash = strrchr(path, '/');
  if (!slash) return ".";
  if (slash == path) return "/";
  return std::string(path, size_t(slash - path));
}

bool SyncDirectoryOf(const char* path) {
  const int directory = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return false;
  const bool synced = fsync(directory) == 0;
  close(directory);
  return synced;
}

}  // namespace

extern "C" {

BOOL FlushFileBuffers(HANDLE file) { return fdatasync(int(intptr_t(file))) == 0; }

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
    FILE* existing = fopen(to, "rb");
    if (existing) {
      fclose(existing);
      return 0;
    }
  }
  if (rename(from, to) != 0) return 0;
  // Swapped, but not known to be on the disk: reported as not done.
  return !(flags & MOVEFILE_WRITE_THROUGH) || SyncDirectoryOf(to);
}

}  // extern "C"
