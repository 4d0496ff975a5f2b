// The leader board, published two ways: in the channel after a timed-out
// question, and in the plug-in's own account profile after a correct
// answer, each at most once per its spacing (leaders.cc).
#pragma once

#include <stdint.h>

namespace game {

constexpr uint32_t kTopTenTextSize = 512;  // 511 characters

void AnnounceLeaders();
void UpdateProfile();

// The profile's description: "#r: name (score)" CR LF for every player at
// ranks 1 to 10, rank by rank, newest first within a rank, whole lines only.
void ComposeTopTen(char (&text)[kTopTenTextSize]);

}  // namespace game
