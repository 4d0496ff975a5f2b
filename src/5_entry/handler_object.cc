#include "5_entry/handler_object.h"

#include "3_host/clocks.h"
#include "4_game/dispatch.h"
#include "4_game/game_timer.h"
#include "4_game/trivia_command.h"

namespace entry {

namespace {

// No hook leads here; the host's handler-object layout has a fourth slot,
// and 1 is what a plug-in that does nothing with it answers.
int32_t OnReserved(uint32_t /*word1*/, uint32_t /*word2*/, uint32_t /*word3*/, uint32_t /*word4*/,
                   uint32_t /*word5*/, uint32_t /*word6*/, uint32_t /*word7*/) {
  return 1;
}

constexpr HandlerOperations kOperations = {game::OnPacket, OnState, game::OnCommand, OnReserved};

const HandlerObject& Handler(void* context) { return *static_cast<HandlerObject*>(context); }

}  // namespace

HandlerObject handlerObject = {&kOperations};

int32_t OnState(uint32_t state, uint32_t detail, uint32_t /*reserved1*/, uint32_t /*reserved2*/) {
  // The modes stay, so a continuous game starts again on the next entry into chat.
  if (state == 0 && detail == 0) game::StopTimer();
  return 0;
}

int32_t QL_CALL PacketHook(uint32_t flag, uint32_t id, const void* data, uint32_t length,
                           void* context) {
  return Handler(context).operations->onPacket(flag, id, data, length);
}

int32_t QL_CALL StateHook(uint32_t state, uint32_t detail, uint32_t reserved1, uint32_t reserved2,
                          void* context) {
  return Handler(context).operations->onState(state, detail, reserved1, reserved2);
}

int32_t QL_CALL CommandHook(const char* text, uint32_t reserved1, uint32_t reserved2,
                            void* context) {
  return Handler(context).operations->onCommand(text, reserved1, reserved2);
}

}  // namespace entry
