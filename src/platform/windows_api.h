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

#define WM_TIMER 0x0113
#define MOVEFILE_REPLACE_EXISTING 0x1
#define MOVEFILE_WRITE_THROUGH 0x8

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);
void GetSystemTime(SYSTEMTIME* time);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags);
BOOL FlushFileBuffers(HANDLE file);

}  // extern "C"

// Our platform library's handle of a file is its descriptor.
inline HANDLE FileHandleOf(FILE* file) { return HANDLE(intptr_t(fileno(file))); }

#define CALLBACK
#endif
