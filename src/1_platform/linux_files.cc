// The Windows file calls, for Linux. A handle is a descriptor. There are no
// sharing modes here, so the share argument is not needed; asking to open a
// reparse point refuses a symbolic link rather than follow it; overlapped
// (asynchronous) calls are not supported.
//
// Durable replacement: FlushFileBuffers is fdatasync(2): the file's data
// reaches the disk. MoveFileExA with the replace flag is rename(2), which
// swaps the new file in as one step, so readers see the old or the new; with
// the write-through flag it returns only once the directory that records the
// swap is on the disk too, as Windows does.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "windows_api.h"

namespace {

int DescriptorOf(HANDLE file) { return int(intptr_t(file)); }

int OpenFlags(DWORD access, DWORD creation, DWORD flags) {
  int mode = O_CLOEXEC;  // as Windows handles, not inherited by programs started
  const bool reads = access & GENERIC_READ, writes = access & GENERIC_WRITE;
  mode |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  if (creation == CREATE_NEW) mode |= O_CREAT | O_EXCL;
  if (creation == OPEN_ALWAYS) mode |= O_CREAT;
  if (flags & FILE_FLAG_OPEN_REPARSE_POINT) mode |= O_NOFOLLOW;
  return mode;
}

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

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD, void*, DWORD creation, DWORD flags, HANDLE) {
  if (creation != CREATE_NEW && creation != OPEN_ALWAYS) {
    errno = EINVAL;
    return INVALID_HANDLE_VALUE;
  }
  const int descriptor = open(name, OpenFlags(access, creation, flags), 0666);
  return descriptor < 0 ? INVALID_HANDLE_VALUE : HANDLE(intptr_t(descriptor));
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* read, OVERLAPPED* overlapped) {
  *read = 0;
  if (overlapped) {
    errno = EINVAL;
    return 0;
  }
  ssize_t count;
  do count = ::read(DescriptorOf(file), buffer, size);
  while (count < 0 && errno == EINTR);
  if (count < 0) return 0;
  *read = DWORD(count);
  return 1;
}

// All of it or a failure, as a write to a Windows file.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* written,
               OVERLAPPED* overlapped) {
  *written = 0;
  if (overlapped) {
    errno = EINVAL;
    return 0;
  }
  const char* at = static_cast<const char*>(buffer);
  while (*written < size) {
    const ssize_t count = write(DescriptorOf(file), at + *written, size - *written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return 0;
    *written += DWORD(count);
  }
  return 1;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
  static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (method > 2) {
    errno = EINVAL;
    return INVALID_SET_FILE_POINTER;
  }
  // Without the high half the distance is a signed 32-bit number.
  const int64_t offset = distanceHigh
                             ? int64_t(uint64_t(uint32_t(*distanceHigh)) << 32 | uint32_t(distance))
                             : int64_t(distance);
  const off_t position = lseek(DescriptorOf(file), off_t(offset), kWhence[method]);
  if (position < 0) return INVALID_SET_FILE_POINTER;
  if (distanceHigh) *distanceHigh = LONG(uint64_t(position) >> 32);
  return DWORD(position);
}

BOOL SetEndOfFile(HANDLE file) {
  const off_t position = lseek(DescriptorOf(file), 0, SEEK_CUR);
  return position >= 0 && ftruncate(DescriptorOf(file), position) == 0;
}

BOOL CloseHandle(HANDLE object) { return close(DescriptorOf(object)) == 0; }

// A file or a link, never a directory, as on Windows.
BOOL DeleteFileA(LPCSTR name) { return unlink(name) == 0; }

BOOL FlushFileBuffers(HANDLE file) { return fdatasync(DescriptorOf(file)) == 0; }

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
