/*
 * Copies the host's record once and makes the host calls from the copy. CopyHostRecord must run
 * first: until then the fields are zero and the wrappers do nothing. Each wrapper has Operation
 * turn a slot into a function pointer and calls it unless null.
 */
#include "3_host/host_record.h"

#include <stddef.h>

namespace host {

HostCopies hostCopies;

namespace {

constexpr uint32_t kUsedLevel1Offsets[] = {kSendPacketOffset, kSendChatOffset, kConsoleColourOffset,
                                           kConsoleBeginOffset, kConsoleWriteOffset};
constexpr uint32_t kUsedLevel3Offsets[] = {kHostPeriodicOffset, kGetHostWindowOffset};

// Copies these fields of the record; the others stay 0.
template <size_t N>
void CopyFields(const HostWord* record, const uint32_t (&offsets)[N]) {
  for (uint32_t offset : offsets) hostCopies.field[SlotOf(offset)] = record[SlotOf(offset)];
}

// Fn must be the type that belongs to `offset`, as the cast checks nothing.
template <typename Fn>
Fn Operation(uint32_t offset) {
  return reinterpret_cast<Fn>(hostCopies.field[SlotOf(offset)]);
}

}  // namespace

void CopyHostRecord(const HostWord* record) {
  // Clearing first keeps operations of an earlier, higher-level record from staying callable.
  hostCopies = HostCopies();
  const HostWord size = record[SlotOf(kSizeOffset)];
  // Sizes between levels round down: 120 is level 2. Even 0 gives level 1, which reads up to
  // offset 92, so 24 words must be readable.
  hostCopies.level = size >= kLevel3RecordSize ? 3 : size >= kLevel2RecordSize ? 2 : 1;
  CopyFields(record, kUsedLevel1Offsets);
  CopyFields(record, kUnusedLevel1Offsets);
  if (hostCopies.level >= 2) CopyFields(record, kUnusedLevel2Offsets);
  if (hostCopies.level >= 3) {
    CopyFields(record, kUsedLevel3Offsets);
    CopyFields(record, kUnusedLevel3Offsets);
  }
}

void HostSendPacket(uint32_t id, const void* body, uint32_t length) {
  if (auto send = Operation<SendPacketFn>(kSendPacketOffset)) send(id, body, length);
}

void HostSendChat(const char* text) {
  if (auto send = Operation<SendChatFn>(kSendChatOffset)) send(text, 0);
}

// Each step is tested alone, so a host without colours still gets the text.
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

}  // namespace host
