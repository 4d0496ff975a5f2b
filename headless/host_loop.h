// The life of quizlark-host: connect, log in, enter the channel and run the
// plug-in there; on a lost connection tell the plug-in, then come back with
// growing pauses. Login refusals end it.
#pragma once

#include <string>

#include "host_console.h"
#include "host_options.h"
#include "login.h"

namespace bncs {

constexpr int kExitStopped = 0;
constexpr int kExitRefused = 1;  // login refused, or the plug-in cannot be loaded
constexpr int kExitUsage = 2;

// Runs until `stopFd` becomes readable (then 0) or a login is refused (1).
int RunHost(const HostOptions& options, const Credentials& credentials,
            const std::string& pluginPath, Console& console, int stopFd);

}  // namespace bncs
