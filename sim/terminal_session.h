// The sim at the terminal: the clock runs in real time, or `speed` times
// faster on the virtual clock, and the user's lines are handled as they come.
#pragma once

#include "commands.h"
#include "time_line.h"
#include "transcript.h"

// Returns when the user quits, input ends, or an interrupt or termination
// signal comes.
void RunTerminal(double speed, TimeLine& timeLine, Commands& commands, Transcript& transcript);
