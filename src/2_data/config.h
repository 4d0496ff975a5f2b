// The configuration file "quizlark.cfg": the account allowed to host
// automatic games and the character that begins player commands. Read once
// at start-up.
#pragma once

namespace data {

constexpr int kConfigNameMax = 32;

struct Config {
  char configName[64] = "";  // at most kConfigNameMax characters
  char triggerChar = '.';
};

extern Config config;

extern const char kConfigFile[];

void LoadConfig();

}  // namespace data
