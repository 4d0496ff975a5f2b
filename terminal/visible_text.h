// Text from outside (a server, a file an operator edited) made safe to show
// on a terminal or in a log: nothing in it can move the cursor, change the
// colours, reorder what follows or pass bytes a terminal would take as a
// control. What is hidden is shown as a visible escape, so nothing is lost.
#pragma once

#include <string>
#include <string_view>

namespace terminal {

// Valid UTF-8 kept as it is, except the control characters (C0, DEL, C1)
// shown as "\x1b" and the bidirectional controls as "\u202e"; each byte
// that is not part of valid UTF-8 shown as "\xNN".
std::string VisibleText(std::string_view text);

// For the text of the files an operator edits, which Windows editors may
// have saved in Windows-1252: valid UTF-8 shown as VisibleText does, other
// text converted from Windows-1252 first.
std::string VisibleEditedText(std::string_view text);

// Whether the text is valid UTF-8 (plain ASCII is).
bool IsValidUtf8(std::string_view text);

}  // namespace terminal
