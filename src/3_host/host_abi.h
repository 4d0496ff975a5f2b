// The boundary between the host and the plug-in, pinned down for every build:
// the host record is an array of words, one word per 4 bytes of the 32-bit
// layout (so a slot is its byte offset / 4), and every call across the
// boundary uses the Windows host's convention.
#pragma once

#include <stdint.h>

#include "1_platform/windows_api.h"

namespace host {

#if defined(_WIN32)
#define QL_CALL __stdcall
#define QL_EXPORT
#else
#define QL_CALL
#define QL_EXPORT __attribute__((visibility("default")))
#endif

typedef uintptr_t HostWord;

constexpr uint32_t kHostRecordSlots = 33;  // a level-3 record: 132 bytes
constexpr uint32_t kLevel3RecordSize = 132;
constexpr uint32_t kLevel2RecordSize = 112;

constexpr uint32_t SlotOf(uint32_t offset) { return offset / 4; }

// Byte offsets of the fields the plug-in uses.
constexpr uint32_t kSizeOffset = 0;
constexpr uint32_t kSendPacketOffset = 16;
constexpr uint32_t kSendChatOffset = 20;
constexpr uint32_t kConsoleColourOffset = 40;
constexpr uint32_t kConsoleBeginOffset = 44;
constexpr uint32_t kConsoleWriteOffset = 48;
constexpr uint32_t kPacketHookOffset = 60;
constexpr uint32_t kPacketContextOffset = 64;
constexpr uint32_t kStateHookOffset = 68;
constexpr uint32_t kStateContextOffset = 72;
constexpr uint32_t kCommandHookOffset = 84;
constexpr uint32_t kCommandContextOffset = 88;
constexpr uint32_t kHostPeriodicOffset = 116;
constexpr uint32_t kGetHostWindowOffset = 120;

// Fields the host fills whose meaning the plug-in never needs: they are
// read with the rest at their level, and not used.
constexpr uint32_t kUnusedLevel1Offsets[] = {4, 8, 12, 24, 28, 32, 36, 92};
constexpr uint32_t kUnusedLevel2Offsets[] = {108};
constexpr uint32_t kUnusedLevel3Offsets[] = {112, 124, 128};

// Fields that neither side reads or writes.
constexpr uint32_t kUntouchedOffsets[] = {52, 56, 76, 80, 96, 100, 104};

// Host operations.
typedef void(QL_CALL* SendPacketFn)(uint32_t id, const void* body, uint32_t length);
typedef void(QL_CALL* SendChatFn)(const char* text, uint32_t zero);
typedef void(QL_CALL* ConsoleBeginFn)(void);
typedef void(QL_CALL* ConsoleColourFn)(uint32_t colour);
typedef void(QL_CALL* ConsoleWriteFn)(const char* text);
typedef void(QL_CALL* HostPeriodicFn)(void);
typedef HWND(QL_CALL* GetHostWindowFn)(uint32_t zero);

// Hooks that the plug-in writes into the record.
typedef int32_t(QL_CALL* PacketHookFn)(uint32_t flag, uint32_t id, const void* data,
                                       uint32_t length, void* context);
typedef int32_t(QL_CALL* StateHookFn)(uint32_t state, uint32_t detail, uint32_t reserved1,
                                      uint32_t reserved2, void* context);
typedef int32_t(QL_CALL* CommandHookFn)(const char* text, uint32_t reserved1, uint32_t reserved2,
                                        void* context);

// The library's one export: takes the record, writes the hooks, starts up.
typedef int32_t(QL_CALL* SetInterfaceInformationFn)(void* record);
extern "C" QL_EXPORT int32_t QL_CALL SetInterfaceInformation(void* record);

}  // namespace host
