// A WallTime of the users file as a calendar date and time in UTC.
#pragma once

#include <string>

#include "data/wall_time.h"

// "2024-05-01 12:00:00 UTC"; "never" for 0.
std::string UtcDateText(WallTime time);

// "2024-05-01T12:00:00Z"; "" for 0.
std::string IsoDateText(WallTime time);
