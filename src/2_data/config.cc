#include "2_data/config.h"

#include <string.h>

#include "2_data/piece_reader.h"
#include "2_data/text.h"

namespace data {

Config config;

const char kConfigFile[] = "quizlark.cfg";

namespace {

constexpr size_t kPieceSize = 1024;  // 1023 characters

// Keys match as prefixes, ignoring case; nothing is trimmed. "related=" is
// accepted and, like every other line, has no effect.
void ApplyLine(const char* line) {
  static const char kName[] = "name=", kTrigger[] = "trigger=";
  if (StartsWithIgnoreCase(line, kName))
    CopyText(config.configName, kConfigNameMax + 1, line + strlen(kName));
  else if (StartsWithIgnoreCase(line, kTrigger))
    config.triggerChar = line[strlen(kTrigger)];
}

}  // namespace

void LoadConfig() {
  config.triggerChar = '.';
  ReadDataFile(
      kConfigFile, kPieceSize, [] {},
      [](const PieceView& piece) {
        char line[kPieceSize];
        CopyPieceText(piece, line);
        line[strcspn(line, "\r")] = '\0';
        ApplyLine(line);
      });
}

}  // namespace data
