#include "stdcall_call.h"

static_assert(sizeof(void*) == 4, "the host contract is 32-bit");

namespace {

// MeasuredCall(function, args, count, bytesLeft), itself __cdecl. esi and edi
// are preserved by callees of either convention, so edi keeps the stack
// pointer from before the arguments across the call.
__attribute__((naked, noinline)) int32_t MeasuredCall(const void*, const uint32_t*, uint32_t,
                                                      uint32_t*) {
  asm(R"(
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
    movl %esp, %edi
1:  jecxz 2f
    pushl -4(%esi,%ecx,4)
    decl %ecx
    jmp 1b
2:  call *8(%ebp)
    movl %edi, %ecx
    subl %esp, %ecx
    movl 20(%ebp), %edx
    movl %ecx, (%edx)
    movl %edi, %esp
    popl %edi
    popl %esi
    popl %ebp
    ret
  )");
}

}  // namespace

StdcallResult CallStdcall(const void* function, const uint32_t* args, uint32_t count) {
  StdcallResult result = {0, 0};
  result.value = MeasuredCall(function, args, count, &result.bytesLeft);
  return result;
}
