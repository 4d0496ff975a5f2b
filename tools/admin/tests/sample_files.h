// Question files with every kind of line the plug-in's loader skips or takes
// badly, shared by the tool's own tests and those that load the plug-in.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace admintest {

// One kind of line each, from line 1 on; line 14 ends in LF alone and the
// last line in nothing.
inline std::string EveryKindOfLine() {
  const std::string lines[] = {
      "What is the capital of France?*Paris\r\n",
      "Ten chars?*Yes\r\n",
      "Which planet is red? Mars\r\n",
      "*Who wrote Hamlet?\r\n",
      "Which river flows through Cairo?*\r\n",
      "Which word is longest here?*Pneumonoultramicroscopicsilicovolcanoconiosis\r\n",
      "\r\n",
      std::string(600, 'x') + "*Lost\r\n",
      "Which letter follows A?*B\r\n",
      "Which emoticon means happy?*:-)\r\n",
      "Name two primary colours?*red*blue\r\n",
      "What is the capital of France?*Paris\r\n",
      "What is the capital of France? * Lyon\r\n",
      "Which is the biggest ocean?*Pacific\n",
      "Eleven char*Y\r\n",
      std::string(179, 'q') + "*" + std::string(24, 'a') + "\r\n",
      std::string(180, 'q') + "*A\r\n",
      "How many legs has a spider?*Eight",
  };
  std::string file;
  for (const std::string& line : lines) file += line;
  return file;
}

// Files whose count the plug-in and the tool must agree on, by name.
inline std::vector<std::pair<std::string, std::string>> LoaderCases() {
  using namespace std::string_literals;
  return {
      {"every kind of line", EveryKindOfLine()},
      {"empty file", ""},
      {"only skipped lines", "no star\r\n\r\n*\r\nshort*q\r\n"},
      {"a question that begins after character 511",
       std::string(511, 'z') + "Which ones?*Both\r\n"},
      {"a line of exactly 511 characters",
       std::string(511, 'y') + "\r\nWhat is the capital of Peru?*Lima\r\n"},
      {"a line of 1100 characters", std::string(1100, 'z') + "*Far\nWhat is two plus two?*Four\n"},
      {"CR alone ends no line", "What is the capital of Peru?*Lima\rWhat is two plus two?*Four\r"},
      {"a NUL byte", "What is the capital\0 of Peru?*Lima\r\nWhat is two plus two?*Fo\0ur\r\n"s},
      {"blank lines and blanks", "   \r\n\t\r\n  What is two plus two? *  Four  \r\n"},
  };
}

}  // namespace admintest
