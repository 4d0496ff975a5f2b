// Failures of the platform's calls on demand, for the tests. The test process
// defines these Windows calls itself, as any host process may, so the plug-in
// and the code under test call them; each passes the call on to the platform
// library unless its failure is switched on. Every switch is off at start.
#pragma once

namespace failingcalls {

// MoveFileExA fails: the swap of a new users file is refused.
void FailFileReplace(bool fail);

// The disk is full: a file is still created new, but every write to it
// ends in ENOSPC, as the device /dev/full takes its place.
void FillDisk(bool full);

// LockFileEx fails as on a file system without locks.
void FailLocking(bool fail);

// QueryPerformanceCounter and QueryPerformanceFrequency fail.
void FailCounter(bool fail);

}  // namespace failingcalls
