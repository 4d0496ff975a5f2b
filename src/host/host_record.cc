/*
 * Holds copies of the host's record fields and calls the host's operations through them.
 * CopyHostRecord fills hostCopies, and the Host functions look their operation up there at each
 * call, doing nothing when the copy is null. CopyHostRecord therefore has to run first.
 */
#include "host/host_record.h"

HostCopies hostCopies;

namespace {

// Every field the plug-in reads, with the least level at which it is read.
struct ReadField {
  uint32_t offset;
  uint32_t level;
};
// An offset missing from this table is not copied, so Operation would find just the reset value
// there.
constexpr ReadField kReadFields[] = {
    {4, 1},  {8, 1},  {12, 1}, {16, 1},  {20, 1},  {24, 1},  {28, 1},  {32, 1},  {36, 1},  {40, 1},
    {44, 1}, {48, 1}, {92, 1}, {108, 2}, {112, 3}, {116, 3}, {120, 3}, {124, 3}, {128, 3},
};

template <typename Fn>
Fn Operation(uint32_t offset) {
  return reinterpret_cast<Fn>(hostCopies.field[SlotOf(offset)]);
}

}  // namespace

void CopyHostRecord(const HostWord* record) {
  // Reset first, so that a smaller record cannot leave pointers from an earlier, larger one. A
  // level 2 record, for example, fills offset 108 but leaves 112 to 128 reset.
  hostCopies = HostCopies();
  const HostWord size = record[SlotOf(kSizeOffset)];
  hostCopies.level = size >= kLevel3RecordSize ? 3 : size >= kLevel2RecordSize ? 2 : 1;
  for (const ReadField& read : kReadFields)
    if (hostCopies.level >= read.level)
      hostCopies.field[SlotOf(read.offset)] = record[SlotOf(read.offset)];
}

void HostSendPacket(uint32_t id, const void* body, uint32_t length) {
  if (auto send = Operation<SendPacketFn>(kSendPacketOffset)) send(id, body, length);
}

void HostSendChat(const char* text) {
  if (auto send = Operation<SendChatFn>(kSendChatOffset)) send(text, 0);
}

void HostConsoleLine(uint32_t colour, const char* line) {
  if (auto begin = Operation<ConsoleBeginFn>(kConsoleBeginOffset)) begin();
  if (auto setColour = Operation<ConsoleColourFn>(kConsoleColourOffset)) setColour(colour);
  if (auto write = Operation<ConsoleWriteFn>(kConsoleWriteOffset)) write(line);
}

void HostPeriodic() {
  if (auto periodic = Operation<HostPeriodicFn>(kHostPeriodicOffset)) periodic();
}

HWND HostGetWindow() {
  auto getWindow = Operation<GetHostWindowFn>(kGetHostWindowOffset);
  return getWindow ? getWindow(0) : nullptr;
}
