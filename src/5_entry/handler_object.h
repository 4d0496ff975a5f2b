// The plug-in's one context object: the host passes its address back with
// every hook, and each hook calls one of its four operations.
#pragma once

#include <stdint.h>

#include "3_host/host_abi.h"

struct HandlerOperations {
  int32_t (*onPacket)(uint32_t flag, uint32_t id, const void* data, uint32_t length);
  int32_t (*onState)(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
  int32_t (*onCommand)(const char* text, uint32_t a, uint32_t b);
  int32_t (*onReserved)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
};

struct HandlerObject {
  const HandlerOperations* operations;
};

extern HandlerObject handlerObject;

int32_t QL_CALL PacketHook(uint32_t flag, uint32_t id, const void* data, uint32_t length,
                           void* context);
int32_t QL_CALL StateHook(uint32_t a, uint32_t b, uint32_t c, uint32_t d, void* context);
int32_t QL_CALL CommandHook(const char* text, uint32_t a, uint32_t b, void* context);

// A state change from the host: words 0 and 0 stop the quiz timer.
int32_t OnState(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
