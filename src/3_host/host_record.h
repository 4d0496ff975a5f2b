// The plug-in's copies of the host record: its level and the fields it reads
// at that level. A host operation whose copy is zero is absent and is never
// called; the wrappers below are the only callers of host operations.
#pragma once

#include <stdint.h>

#include "3_host/host_abi.h"

namespace host {

struct HostCopies {
  uint32_t level = 0;                     // 1, 2 or 3
  HostWord field[kHostRecordSlots] = {};  // copies by slot; unread slots stay 0
};

extern HostCopies hostCopies;

// Sets the level from the record's size and copies the fields of that level.
void CopyHostRecord(const HostWord* record);

void HostSendPacket(uint32_t id, const void* body, uint32_t length);
void HostSendChat(const char* text);
void HostConsoleLine(uint32_t colour, const char* line);
void HostPeriodic();
HWND HostGetWindow();

}  // namespace host
