// File replacement for Linux: MoveFileExA with the replace flag is rename(2),
// which swaps the new file in as one step, so readers see the old or the new.
#include <stdio.h>

#include "platform_control.h"
#include "windows_api.h"

namespace {
bool failReplace = false;
}

extern "C" {

void PlatformFailFileReplace(bool fail) { failReplace = fail; }

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  if (failReplace) return 0;
  if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
    FILE* existing = fopen(to, "rb");
    if (existing) {
      fclose(existing);
      return 0;
    }
  }
  return rename(from, to) == 0;
}

}  // extern "C"
