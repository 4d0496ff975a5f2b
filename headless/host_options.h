// What quizlark-host is told on its command line, and the password it reads
// from a file or the environment (never from the command line).
#pragma once

#include <stdint.h>

#include <string>

#include "bnet/flood_rules.h"

namespace headless {

constexpr uint16_t kDefaultServerPort = 6112;
constexpr size_t kMaxNameLength = 63;  // accounts and channels, as the plug-in holds names
constexpr uint64_t kDefaultLogMaxBytes = 4 << 20;

struct HostOptions {
  std::string serverHost;
  uint16_t serverPort = kDefaultServerPort;
  std::string account;
  std::string channel;
  bool create = false;
  bool starterFiles = false;  // a new folder gets the shipped questions and a configuration
  std::string directory;      // where the plug-in's files are; empty: the current one
  std::string pluginPath;     // empty: quizlark.so beside the program
  std::string passwordFile;   // empty: the environment variable
  std::string logFile;        // empty: no log
  uint64_t logMaxBytes = kDefaultLogMaxBytes;
  bool allowCoreDumps = false;
  std::string history;  // empty: quizlark-history.jsonl in the folder
  bool noHistory = false;
  std::string boardHtml, boardJson;  // empty: not written
  int boardEverySeconds = 60;
  bnet::FloodQuota quota;
  bool help = false;
  bool version = false;
};

extern const char kHostUsage[];

// False with `error` set when the command line is not usable.
bool ParseHostOptions(int argc, char** argv, HostOptions* options, std::string* error);

}  // namespace headless
