// Window timers for Linux with the Windows semantics the plug-in relies on:
// a timer is the pair (window, id); arming that pair again replaces it and
// restarts its countdown; it fires at its period until killed; expiries are
// delivered only when the host's loop asks for them, on the host's thread.
// A null window makes a thread timer whose id the table chooses, as Windows
// does. The table is a plain array so that it outlives every destructor.
#include "linux_clock.h"
#include "platform_control.h"
#include "windows_api.h"

namespace {

constexpr int kMaxTimers = 64;
constexpr UINT kMinimumPeriodMs = 10;  // USER_TIMER_MINIMUM
constexpr UINT_PTR kFirstThreadTimerId = 0x8000;

struct Timer {
  bool armed;
  HWND window;
  UINT_PTR id;
  UINT periodMs;
  TIMERPROC proc;
  int64_t dueMs;
  uint64_t order;  // arming order: breaks ties between equal due times
};

struct TimerTable {
  Timer timers[kMaxTimers];
  uint64_t nextOrder;
  UINT_PTR nextThreadId;
  int killCalls;
};

TimerTable table = {{}, 0, kFirstThreadTimerId, 0};

Timer* Find(HWND window, UINT_PTR id) {
  for (Timer& timer : table.timers)
    if (timer.armed && timer.window == window && timer.id == id) return &timer;
  return nullptr;
}

Timer* FreeSlot() {
  for (Timer& timer : table.timers)
    if (!timer.armed) return &timer;
  return nullptr;
}

Timer* Earliest() {
  Timer* earliest = nullptr;
  for (Timer& timer : table.timers) {
    if (!timer.armed) continue;
    if (!earliest || timer.dueMs < earliest->dueMs ||
        (timer.dueMs == earliest->dueMs && timer.order < earliest->order))
      earliest = &timer;
  }
  return earliest;
}

void Deliver(Timer* timer, int64_t nowMs) {
  timer->dueMs = nowMs + timer->periodMs;
  // The callback may re-arm or kill this very timer; read what it needs first.
  HWND window = timer->window;
  UINT_PTR id = timer->id;
  TIMERPROC proc = timer->proc;
  if (proc) proc(window, WM_TIMER, id, DWORD(nowMs));
}

}  // namespace

extern "C" {

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC proc) {
  Timer* timer = Find(window, id);
  if (!timer) {
    timer = FreeSlot();
    if (!timer) return 0;
    if (!window) id = table.nextThreadId++;
  }
  const UINT period = periodMs < kMinimumPeriodMs ? kMinimumPeriodMs : periodMs;
  *timer =
      Timer{true, window, id, period, proc, platform::ClockNowMs() + period, table.nextOrder++};
  return window ? 1 : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  ++table.killCalls;
  Timer* timer = Find(window, id);
  if (!timer) return 0;
  timer->armed = false;
  return 1;
}

void PlatformReset(void) {
  table = TimerTable{{}, 0, kFirstThreadTimerId, 0};
  platform::ClockReset();
}

bool PlatformNextExpiry(int64_t* dueMs) {
  const Timer* timer = Earliest();
  if (!timer) return false;
  *dueMs = timer->dueMs;
  return true;
}

bool PlatformDeliverNext(int64_t untilMs) {
  Timer* timer = Earliest();
  if (!timer || timer->dueMs > untilMs) return false;
  const int64_t dueMs = timer->dueMs;
  platform::ClockSetVirtualMs(dueMs);
  Deliver(timer, dueMs);
  return true;
}

void PlatformAdvance(int64_t ms) {
  const int64_t untilMs = platform::ClockNowMs() + ms;
  while (PlatformDeliverNext(untilMs)) {
  }
  platform::ClockSetVirtualMs(untilMs);
}

int PlatformRunDueTimers(void) {
  const int64_t nowMs = platform::ClockNowMs();
  bool due[kMaxTimers];
  for (int i = 0; i < kMaxTimers; ++i)
    due[i] = table.timers[i].armed && table.timers[i].dueMs <= nowMs;
  int delivered = 0;
  for (int i = 0; i < kMaxTimers; ++i) {
    // An earlier callback may have killed or re-armed this one.
    if (!due[i] || !table.timers[i].armed || table.timers[i].dueMs > nowMs) continue;
    Deliver(&table.timers[i], nowMs);
    ++delivered;
  }
  return delivered;
}

int PlatformArmedTimers(void) {
  int armed = 0;
  for (const Timer& timer : table.timers) armed += timer.armed;
  return armed;
}

int PlatformKillCalls(void) { return table.killCalls; }

}  // extern "C"
