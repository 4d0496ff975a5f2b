// The benchmarks' host supplies the two calls of the save's swap itself, as
// any host may, without the disk flush: a correct answer and its floor,
// writing the file once, are then compared on the same terms, and the flush
// is measured on its own (BM_WriteUsersFileDurably).
#include <stdio.h>

#include "1_platform/windows_api.h"

extern "C" BOOL FlushFileBuffers(HANDLE) { return 1; }

extern "C" BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD) { return rename(from, to) == 0; }
