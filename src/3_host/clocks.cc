#include "3_host/clocks.h"

#include "1_platform/windows_api.h"

namespace host {

namespace {

constexpr data::WallTime kUnitsPerMs = 10000;

}  // namespace

data::WallTime NowWallTime() {
  SYSTEMTIME systemTime;
  FILETIME fileTime = {0, 0};
  GetSystemTime(&systemTime);
  SystemTimeToFileTime(&systemTime, &fileTime);
  return data::WallTime(fileTime.dwLowDateTime) | data::WallTime(fileTime.dwHighDateTime) << 32;
}

MonotonicMs NowMs() {
  LARGE_INTEGER counter, frequency;
  // Without a usable counter the wall clock still spaces the host's periodic calls.
  if (!QueryPerformanceCounter(&counter) || !QueryPerformanceFrequency(&frequency) ||
      frequency.QuadPart <= 0)
    return MonotonicMs(NowWallTime() / kUnitsPerMs);
  return counter.QuadPart * 1000 / frequency.QuadPart;
}

}  // namespace host
