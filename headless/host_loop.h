// The life of quizlark-host: connect, log in, enter the channel and run the
// plug-in there; on a lost connection tell the plug-in, then come back with
// growing pauses. Login refusals end it.
#pragma once

#include <string>

#include "exit_status.h"
#include "host_console.h"
#include "host_options.h"
#include "login.h"

namespace bncs {

// Runs until `stopFd` becomes readable or /quit is typed (then kExitStopped),
// a login is refused (kExitLoginRefused) or the plug-in cannot be loaded
// (kExitFailed).
// `questions` is how many the plug-in loads, for /status.
int RunHost(const HostOptions& options, const Credentials& credentials,
            const std::string& pluginPath, int32_t questions, Console& console, int stopFd);

}  // namespace bncs
