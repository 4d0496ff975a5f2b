// The exit statuses of quizlark-host and quizlark-sim, one per kind of
// outcome, so that systemd (and a script) can tell a fault that may mend by
// itself, worth a restart, from one that waits for the operator.
#pragma once

enum HostExitStatus : int {
  kExitStopped = 0,  // a stop signal, /quit, or the end of the sim's session
  kExitFailed = 1,   // the plug-in cannot be loaded, or the stop signals cannot be watched
  // A bad command line, password file or log file, or a data folder the bot
  // cannot enter or write.
  kExitUsage = 2,
  // The server refused the login: a wrong password, no such account, a locked
  // account, a refused creation, or a client it does not accept.
  kExitLoginRefused = 3,
  kExitFolderInUse = 4,  // another Quizlark holds the data folder's lock
};
