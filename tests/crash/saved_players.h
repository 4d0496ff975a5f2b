// The users file as the tests that judge what a save left on disk see it:
// read with the operator tool's reader (the plug-in's own piece reader and
// line scanner), and written back in the file's exact format.
#pragma once

#include <string>
#include <vector>

#include "2_data/player_database.h"

// What a save writes before it swaps the file in.
constexpr char kNewUsersFile[] = "triviausers.txt.new";

// The players of the file at `path`, in file order. False when the file is
// missing or holds anything a save would not have written: a torn line, a
// line the loader skips, or a stray byte. So true means every byte loads.
bool ReadSavedPlayers(const std::string& path, std::vector<data::PlayerLine>* players);

// The exact bytes a save writes for these players, in this order.
std::string UsersFileText(const std::vector<data::PlayerLine>& players);
