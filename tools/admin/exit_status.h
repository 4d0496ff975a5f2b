// The exit statuses of quizlark-admin, one per kind of outcome, so that a
// script can tell a bad question file from a bad command line.
#pragma once

enum ExitStatus : int {
  kExitOk = 0,
  // check-questions: the plug-in would skip a line; check-users: a line the
  // plug-in reads differently from how it looks; check-config: a line read
  // otherwise than it looks, or no name; or a command refused to leave a
  // file worse than it found it (nothing written).
  kExitFindings = 1,
  // Unknown command, format or option, wrong arguments, a bad level or name,
  // two outputs that name one file.
  kExitUsage = 2,
  // A file is missing or unreadable (not a regular file, over the size bound,
  // UTF-16), or cannot be written.
  kExitFile = 3,
  kExitPlayer = 4,       // no such player, or the new name is taken
  kExitFileChanged = 5,  // the users file changed after it was read: nothing written
  kExitBotRunning = 6,   // a bot holds the users file's folder: nothing written
};
