// The colour codes of the plug-in's console lines, by what the lines tell.
// How a code looks is the host's choice: the embedded and the headless host
// read these names to choose theirs.
#pragma once

#include <stdint.h>

namespace host {

constexpr uint32_t kColourStartUp = 1;  // start-up and loading
constexpr uint32_t kColourError = 2;    // a fault that costs players their scores
constexpr uint32_t kColourCount = 3;    // what was loaded
constexpr uint32_t kColourNotice = 4;   // notices and refusals
constexpr uint32_t kColourStatus = 7;   // the game's state

}  // namespace host
