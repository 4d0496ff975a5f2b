// A chat line that the server's flood rule can never pass in one piece goes
// out in parts: lines of the same kind ("/me ", "/w NAME " or talk), each one
// that passes on its own, cut at blanks (a word longer than a part is cut).
#pragma once

#include <string>
#include <vector>

#include "bnet/flood_rules.h"

namespace headless {

// The line itself when it passes whole, or when it is a command that has no
// text to cut; otherwise its parts, in order.
std::vector<std::string> SplitIntoParts(const std::string& line, const bnet::FloodQuota& quota);

}  // namespace headless
