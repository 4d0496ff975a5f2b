// The life of quizlark-host: connect, log in, enter the channel and run the
// plug-in there; on a lost connection tell the plug-in, then come back with
// growing pauses. Login refusals end it. It never blocks: every wait, in
// every state, also serves the stop signals, the terminal and the plug-in's
// timers.
#pragma once

#include <stdint.h>

#include <string>

#include "bncs_connection.h"
#include "exit_status.h"
#include "host_console.h"
#include "host_options.h"
#include "login.h"

namespace headless {

// How long the host waits for each thing before it gives up.
struct HostBounds {
  int64_t connectMs = 15000;  // for a name to resolve, and for each address to connect
  int64_t loginMs = 30000;    // the whole login, however many packets come meanwhile
  // With bytes to send and none written: the server has stopped reading.
  int64_t writeStallMs = Connection::kDefaultWriteStallMs;
};

// The bounds, with the login and the write stall shortened as a test asks
// through QUIZLARK_TEST_LOGIN_SECONDS and QUIZLARK_TEST_STALL_SECONDS.
HostBounds BoundsForThisRun();

// Runs until `stopFd` becomes readable or /quit is typed (then kExitStopped),
// a login is refused (kExitLoginRefused) or the plug-in cannot be loaded
// (kExitFailed).
// `questions` is how many the plug-in loads, for /status.
int RunHost(const HostOptions& options, const Credentials& credentials, const HostBounds& bounds,
            const std::string& pluginPath, int32_t questions, Console& console, int stopFd);

}  // namespace headless
