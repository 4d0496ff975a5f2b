// The plug-in's one context object: the host passes its address back with
// every hook, and each hook calls one of its four operations.
#pragma once

#include <stdint.h>

#include "3_host/host_abi.h"

namespace entry {

struct HandlerOperations {
  int32_t (*onPacket)(uint32_t flag, uint32_t id, const void* data, uint32_t length);
  int32_t (*onState)(uint32_t state, uint32_t detail, uint32_t reserved1, uint32_t reserved2);
  int32_t (*onCommand)(const char* text, uint32_t reserved1, uint32_t reserved2);
  int32_t (*onReserved)(uint32_t word1, uint32_t word2, uint32_t word3, uint32_t word4,
                        uint32_t word5, uint32_t word6, uint32_t word7);
};

struct HandlerObject {
  const HandlerOperations* operations;
};

extern HandlerObject handlerObject;

int32_t QL_CALL PacketHook(uint32_t flag, uint32_t id, const void* data, uint32_t length,
                           void* context);
int32_t QL_CALL StateHook(uint32_t state, uint32_t detail, uint32_t reserved1, uint32_t reserved2,
                          void* context);
int32_t QL_CALL CommandHook(const char* text, uint32_t reserved1, uint32_t reserved2,
                            void* context);

// A change of the host's connection: a state and a detail of 0 and 0 (the
// connection is gone) stop the quiz timer. The last two words are unused.
int32_t OnState(uint32_t state, uint32_t detail, uint32_t reserved1, uint32_t reserved2);

}  // namespace entry
