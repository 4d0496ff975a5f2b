// The local user's lines, typed at the terminal or read from a script:
// "NAME: text" speaks as NAME, other text as the player, and slash commands
// go to the sim or, when the sim does not know them, to the plug-in.
#pragma once

#include <string>

#include "server.h"
#include "transcript.h"

class Commands {
 public:
  Commands(Server& server, Transcript& transcript, const std::string& player);

  // Handles one line; returns "" or a one-line error.
  std::string Handle(const std::string& line);

  bool QuitRequested() const { return quit_; }

 private:
  std::string SlashCommand(const std::string& line);

  Server& server_;
  Transcript& transcript_;
  std::string player_;
  bool quit_ = false;
};

extern const char kCommandHelp[];
