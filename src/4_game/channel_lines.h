// The words of the plug-in's lines that tell the channel what a question
// did. Hosts that see the channel read the game back from them, so both
// sides take them from here.
#pragma once

namespace game {

#define QL_ASK_TEXT "Q: "
#define QL_HINT_TEXT "Hint: "
#define QL_TIMES_UP_TEXT "Time's up! The answer was: "
#define QL_SKIPPED_TEXT "Question skipped! The answer was: "
// "/me PRAISE, NAME! The answer was: ANSWER (Points: N Score: N ...)"
#define QL_ANSWERED_TEXT "! The answer was: "
#define QL_POINTS_TEXT " (Points: "

}  // namespace game
