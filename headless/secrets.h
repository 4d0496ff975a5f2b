// How quizlark-host keeps the bot's password to itself. It reads the
// password once, from a file or the QUIZLARK_PASSWORD variable, and keeps
// only its hash, which is all a login needs (so the hash is as secret as
// the password): in one page of memory that is locked (never written to
// swap) and left out of core dumps, for the logins of every reconnect.
// The password is wiped as soon as it is hashed, the variable is removed
// from the environment and its bytes wiped where /proc/PID/environ shows
// them, and every copy a login makes is wiped once sent. Core dumps are off
// unless asked for, which also keeps other processes of the same user from
// reading the host's memory.
#pragma once

#include <string>
#include <vector>

#include "bnet/xsha1.h"

namespace headless {

constexpr size_t kMaxPasswordLength = 255;
constexpr char kPasswordVariable[] = "QUIZLARK_PASSWORD";

// No core dumps, and no other process of the user may trace this one or
// read its memory; false with `error` when that cannot be had.
bool ForbidCoreDumps(std::string* error);

// Reads the password from `passwordFile`, or from the variable when no
// file is named, and keeps its hash, which the result points to for the
// rest of the run; null with `error` set when there is no usable password.
// The variable leaves the environment either way. `warnings` tell of a
// file that others than its owner can read, or of a hash that cannot be
// locked in memory.
const bnet::Digest* ReadPassword(const std::string& passwordFile,
                                 std::vector<std::string>* warnings, std::string* error);

}  // namespace headless
