/*
 * Puts switchable failures in front of platform calls. The failingcalls functions set the flags,
 * and each replacement reads its flag at every call but looks up the real function only once.
 */
#include "failing_calls.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "1_platform/windows_api.h"

namespace {

// These last for the whole process, so a test that sets one must clear it again.
bool failReplace = false;
bool failCounter = false;
bool failLocking = false;
bool diskFull = false;

// The platform library's own definition of a call this process replaces.
template <typename Fn>
Fn Next(const char* name) {
  // RTLD_NEXT searches only the objects after this one; an ordinary lookup could find the
  // replacement itself and recurse without end.
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace failingcalls {

void FailFileReplace(bool fail) { failReplace = fail; }

void FailCounter(bool fail) { failCounter = fail; }

void FailLocking(bool fail) { failLocking = fail; }

void FillDisk(bool full) { diskFull = full; }

}  // namespace failingcalls

extern "C" {

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  static const auto next = Next<BOOL (*)(LPCSTR, LPCSTR, DWORD)>("MoveFileExA");
  return !failReplace && next(from, to, flags);
}

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, void* security, DWORD creation,
                   DWORD flags, HANDLE templateFile) {
  static const auto next =
      Next<HANDLE (*)(LPCSTR, DWORD, DWORD, void*, DWORD, DWORD, HANDLE)>("CreateFileA");
  const HANDLE file = next(name, access, share, security, creation, flags, templateFile);
  // The real call has already created the file, so its name exists on disk. dup2 then puts the
  // full device under the same descriptor number, and the caller's handle stays usable. Files
  // opened with another creation mode are left alone.
  if (diskFull && creation == CREATE_NEW && file != INVALID_HANDLE_VALUE) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    dup2(full, int(intptr_t(file)));
    close(full);
  }
  return file;
}

BOOL LockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD sizeLow, DWORD sizeHigh,
                OVERLAPPED* overlapped) {
  static const auto next =
      Next<BOOL (*)(HANDLE, DWORD, DWORD, DWORD, DWORD, OVERLAPPED*)>("LockFileEx");
  if (!failLocking) return next(file, flags, reserved, sizeLow, sizeHigh, overlapped);
  // The real call is skipped, so the error code has to be set here.
  errno = ENOLCK;
  return 0;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  static const auto next = Next<BOOL (*)(LARGE_INTEGER*)>("QueryPerformanceCounter");
  // On failure the count is not written, and NowMs turns to the wall clock.
  return !failCounter && next(count);
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  static const auto next = Next<BOOL (*)(LARGE_INTEGER*)>("QueryPerformanceFrequency");
  return !failCounter && next(frequency);
}

}  // extern "C"
