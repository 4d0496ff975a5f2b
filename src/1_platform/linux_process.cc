// The process's id and the last error, for Linux. The last error is errno,
// which every call of this library leaves as the system set it, told in the
// Windows codes that the callers read.
#include <errno.h>
#include <unistd.h>

#include "windows_api.h"

extern "C" {

DWORD GetCurrentProcessId(void) { return DWORD(getpid()); }

DWORD GetLastError(void) {
  switch (errno) {
    case 0:
      return 0;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case EWOULDBLOCK:
      return ERROR_LOCK_VIOLATION;
    // A file system without locks.
    case ENOLCK:
    case EOPNOTSUPP:
    case ENOSYS:
      return ERROR_NOT_SUPPORTED;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
  }
  return ERROR_GEN_FAILURE;
}

}  // extern "C"
