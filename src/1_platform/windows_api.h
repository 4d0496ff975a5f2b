// The Windows calls the plug-in makes, by their Windows names and layouts.
// On Windows they come from the system header; elsewhere they are declared
// here and supplied by our platform library (or by the host process itself).
#pragma once

#include <stdio.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

// The system handle beneath a C stream.
inline HANDLE FileHandleOf(FILE* file) { return HANDLE(_get_osfhandle(_fileno(file))); }

// A C stream on a system handle, which the stream then owns: closing the
// stream closes the handle. When there is no stream the handle is closed.
inline FILE* StreamOn(HANDLE file, const char* mode) {
  const int descriptor = _open_osfhandle(intptr_t(file), 0);
  if (descriptor < 0) {
    CloseHandle(file);
    return nullptr;
  }
  FILE* stream = _fdopen(descriptor, mode);
  if (!stream) _close(descriptor);
  return stream;
}
#else
#include <stdint.h>

extern "C" {

typedef void* HWND;
typedef uintptr_t UINT_PTR;
typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef int BOOL;
typedef const char* LPCSTR;
typedef void* HANDLE;
typedef int32_t LONG;

typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME;

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME;

typedef union _LARGE_INTEGER {
  struct {
    DWORD LowPart;
    int32_t HighPart;
  } u;
  int64_t QuadPart;
} LARGE_INTEGER;

typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

typedef struct _OVERLAPPED {
  uintptr_t Internal;
  uintptr_t InternalHigh;
  union {
    struct {
      DWORD Offset;
      DWORD OffsetHigh;
    };
    void* Pointer;
  };
  HANDLE hEvent;
} OVERLAPPED;

#define WM_TIMER 0x0113
#define MOVEFILE_REPLACE_EXISTING 0x1
#define MOVEFILE_WRITE_THROUGH 0x8

#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x1
#define FILE_SHARE_WRITE 0x2
#define CREATE_NEW 1
#define OPEN_ALWAYS 4
#define FILE_ATTRIBUTE_NORMAL 0x80
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000
#define FILE_BEGIN 0
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define LOCKFILE_FAIL_IMMEDIATELY 0x1
#define LOCKFILE_EXCLUSIVE_LOCK 0x2

#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_GEN_FAILURE 31
#define ERROR_LOCK_VIOLATION 33
#define ERROR_NOT_SUPPORTED 50
#define ERROR_FILE_EXISTS 80
#define ERROR_DISK_FULL 112

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);
void GetSystemTime(SYSTEMTIME* time);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
BOOL FlushFileBuffers(HANDLE file);

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, void* security, DWORD creation,
                   DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* read, OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* written, OVERLAPPED* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
BOOL SetEndOfFile(HANDLE file);
BOOL CloseHandle(HANDLE object);
BOOL DeleteFileA(LPCSTR name);
BOOL LockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD sizeLow, DWORD sizeHigh,
                OVERLAPPED* overlapped);
BOOL UnlockFileEx(HANDLE file, DWORD reserved, DWORD sizeLow, DWORD sizeHigh,
                  OVERLAPPED* overlapped);
DWORD GetCurrentProcessId(void);
DWORD GetLastError(void);

}  // extern "C"

// Our platform library's handle of a file is its descriptor.
inline HANDLE FileHandleOf(FILE* file) { return HANDLE(intptr_t(fileno(file))); }

// A C stream on a handle, which the stream then owns: closing the stream
// closes the handle. When there is no stream the handle is closed.
inline FILE* StreamOn(HANDLE file, const char* mode) {
  FILE* stream = fdopen(int(intptr_t(file)), mode);
  if (!stream) CloseHandle(file);
  return stream;
}

#define CALLBACK
#endif
