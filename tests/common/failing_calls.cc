#include "failing_calls.h"

#include <dlfcn.h>
#include <errno.h>

#include "platform/windows_api.h"

namespace {

bool failReplace = false;
bool failCounter = false;
bool failLocking = false;

// The platform library's own definition of a call this process replaces.
template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace failingcalls {

void FailFileReplace(bool fail) { failReplace = fail; }

void FailCounter(bool fail) { failCounter = fail; }

void FailLocking(bool fail) { failLocking = fail; }

}  // namespace failingcalls

extern "C" {

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  static const auto next = Next<BOOL (*)(LPCSTR, LPCSTR, DWORD)>("MoveFileExA");
  return !failReplace && next(from, to, flags);
}

BOOL LockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD sizeLow, DWORD sizeHigh,
                OVERLAPPED* overlapped) {
  static const auto next =
      Next<BOOL (*)(HANDLE, DWORD, DWORD, DWORD, DWORD, OVERLAPPED*)>("LockFileEx");
  if (!failLocking) return next(file, flags, reserved, sizeLow, sizeHigh, overlapped);
  errno = ENOLCK;
  return 0;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  static const auto next = Next<BOOL (*)(LARGE_INTEGER*)>("QueryPerformanceCounter");
  return !failCounter && next(count);
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  static const auto next = Next<BOOL (*)(LARGE_INTEGER*)>("QueryPerformanceFrequency");
  return !failCounter && next(frequency);
}

}  // extern "C"
