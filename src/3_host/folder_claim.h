// The plug-in's claim on its data folder, the working directory. A second
// bot on the folder would save its own players over this one's, and the
// plug-in cannot stop it: it says so on the console, at load and before each
// save, and otherwise plays as usual. A host that took the lock itself (its
// own process holds it) is the bot, and nothing is said.
#pragma once

namespace host {

// At start-up: tries the folder's lock and says what keeps it from holding it.
void ClaimFolder();

// Before each save: while another held the folder, tries again (the other
// may have ended) and, if it still holds it, says so once more.
void ClaimFolderBeforeSave();

// At unload: lets the lock go.
void ReleaseFolderClaim();

}  // namespace host
