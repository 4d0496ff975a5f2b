// The host a fuzz target plays. The plug-in's code is linked in and driven
// through its real entry points; this file gives it what a host would (a
// host record, a working directory, a virtual clock) and starts every input
// from the state start-up leaves, so that any input replays alone. The host
// operations check the bounds every line must keep and abort when one is
// broken, which the fuzzer reports as a finding.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <memory>
#include <string>

namespace fuzz {

// The configured account of every run.
constexpr char kAccount[] = "Lobby";

// While one lives, the working directory is the process's private
// directory for the data files (made on first use, removed at exit). Outside
// it the fuzzer's own paths, relative ones too, keep their meaning; a crash
// inside leaves the working directory there, so crash files need an
// absolute -artifact_prefix.
class PrivateDirectory {
 public:
  PrivateDirectory();
  ~PrivateDirectory();
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;
};

// Start-up without its files: a default game state, empty lists, fixed seeds,
// the virtual clock at its start, `kAccount` configured and trigger '.'.
void StartFresh();

// Players (tied scores, a moderator, one without rights, realm tags, a name
// of the longest kind) and questions (answers with digits, blanks and
// dashes, of the longest kind), as the loaders would leave them.
void AddSamplePlayers();
void AddSampleQuestions();

// StartFresh with the sample players and questions loaded.
void StartWithSamples();

// Replaces a file of the working directory with these bytes.
void WriteFile(const char* name, const uint8_t* data, size_t size);

// A packet from the server, its body in a buffer of exactly its length, as
// a host hands it over.
void SendPacket(uint32_t flag, uint32_t id, const std::string& body);

// A chat event from the server.
void SendChatEvent(uint32_t type, const char* user, const std::string& text);

// The server's echo of the last emote the plug-in sent, blanks folded.
void Echo();

// Console lines written since StartFresh.
int ConsoleLines();

// A heap copy of exactly `size` bytes, so that a read past them is caught.
std::unique_ptr<char[]> ExactCopy(const void* data, size_t size);

// A NUL-terminated heap copy of exactly the text's size.
std::unique_ptr<char[]> ExactText(const std::string& text);

// Calls `line` for each line of the input (without its line feed), except
// lines "+N", which pass N seconds (see PassSeconds).
void ForEachLine(const uint8_t* data, size_t size,
                 const std::function<void(const std::string&)>& line);

// Moves the virtual clock on (at most 20,000 seconds), delivering the quiz
// timer's expiries.
void PassSeconds(uint32_t seconds);

// What holds after every step whatever the input: the game runs exactly
// while the quiz timer is armed, and the mode is one of the four.
void CheckGame();

// Aborts with the message, a finding, when `holds` is false.
void Require(bool holds, const char* what);

}  // namespace fuzz
