/*
 * Replaces the C library's rand, srand and time, all driven by one shared state that the fakelibc
 * functions set.
 */
#include "fake_libc.h"

#include <time.h>

#include <deque>

namespace {

struct FakeLibc {
  std::deque<int> script;
  uint32_t state = 1;
  unsigned seed = 0;
  int64_t seconds = 1767225600;  // 2026-01-01
  int calls = 0;
};

FakeLibc& Fake() {
  // Built on first use, so a call made during static initialisation finds it ready.
  static FakeLibc fake;
  return fake;
}

}  // namespace

namespace fakelibc {

void ScriptRand(const std::vector<int>& values) {
  Fake().script.assign(values.begin(), values.end());
}

void ResetRand(uint32_t seed) {
  Fake().script.clear();
  Fake().state = seed;
  Fake().calls = 0;
}

void SetTime(int64_t seconds) { Fake().seconds = seconds; }

unsigned LastSeed() { return Fake().seed; }

int RandCalls() { return Fake().calls; }

}  // namespace fakelibc

extern "C" {

int rand(void) {
  FakeLibc& fake = Fake();
  ++fake.calls;
  if (!fake.script.empty()) {
    const int value = fake.script.front();
    fake.script.pop_front();
    return value;
  }
  // From state 1 the next state is 1103527590, and rand returns 16838.
  fake.state = fake.state * 1103515245u + 12345u;  // 15-bit results, as on Windows
  return int(fake.state >> 16 & 0x7FFF);
}

// Only recorded: seeding does not disturb the sequence a test has chosen.
void srand(unsigned seed) { Fake().seed = seed; }

time_t time(time_t* out) {
  const time_t now = time_t(Fake().seconds);
  if (out) *out = now;
  return now;
}

}  // extern "C"
