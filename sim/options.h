// The command line of quizlark-sim.
#pragma once

#include <stdint.h>

#include <string>

constexpr double kMaxSpeed = 1000;

struct SimOptions {
  std::string dir;                   // the working directory; empty: a fresh one
  std::string script;                // a scenario to replay; empty: the terminal
  std::string account = "Quizlark";  // the plug-in's account
  std::string player = "You";        // who speaks the terminal's plain lines
  int bots = 0;
  bool seeded = false;
  uint32_t seed = 0;
  double speed = 0;     // times faster than real time on the virtual clock; 0: real time
  uint64_t start = 0;   // where the virtual clock starts, 100-ns units since 1601; 0: its default
  std::string history;  // empty: quizlark-history.jsonl in the working directory
  bool noHistory = false;
  std::string boardHtml, boardJson;  // empty: not written
  int boardEverySeconds = 60;        // on the sim's clock
  bool quota = false;
  bool trace = false;
  bool help = false;
  bool version = false;
};

// Reads the arguments; false with a one-line `error` when they are wrong.
bool ParseOptions(int argc, char** argv, SimOptions* options, std::string* error);

extern const char kUsage[];
