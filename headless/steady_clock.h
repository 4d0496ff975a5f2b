// Milliseconds on the steady clock, which no change of the system's time
// moves: the clock of every deadline and pause of the headless host, of its
// test server and of their tests.
#pragma once

#include <stdint.h>

#include <chrono>

namespace headless {

inline int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace headless
