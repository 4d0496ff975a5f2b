/*
 * Recognises the host's own console commands and words their answers. ConsoleCommandOf sorts a
 * typed line, ModeAfter names the mode a plug-in command leads to, and StatusLines turns the
 * caller's HostStatus into text. Nothing is kept between calls: the caller holds the current mode
 * and hands it back in the status.
 */
#include "console_commands.h"

#include <strings.h>

#include "2_data/player_database.h"

namespace headless {

namespace {

std::string ClockTime(time_t when) {
  tm local;
  localtime_r(&when, &local);
  char text[16];
  strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

std::string LastSave(const HostStatus& status) {
  // A failure is shown only when strictly later than the last save, so a good save hides older
  // failures; with both at 0 the answer is "none since the start".
  if (status.lastSaveFailure > status.lastSaved)
    return "failed at " + ClockTime(status.lastSaveFailure) + " (the reason is above)";
  return status.lastSaved ? ClockTime(status.lastSaved) : "none since the start";
}

}  // namespace

std::vector<std::string> HelpLines() {
  return {
      "/help      this list",
      "/status    the connection, channel, mode, questions, players, waiting lines and last save",
      "/quit      stop the bot, as SIGTERM does",
      "/trivia on, off, auto, random: the plug-in's modes (continuous games, none, "
      "phrase-triggered, phrase-triggered with random starts on joins)",
      "any other line goes to the server as typed: talk, /me text, /w NAME text",
  };
}

ConsoleCommand ConsoleCommandOf(const std::string& line) {
  // For "/quit  " the last non-blank is at 4, so 5 characters stay. On a blank line npos + 1 wraps
  // to 0, which leaves an empty word and kNone.
  const std::string word = line.substr(0, line.find_last_not_of(' ') + 1);
  if (strcasecmp(word.c_str(), "/help") == 0) return ConsoleCommand::kHelp;
  if (strcasecmp(word.c_str(), "/status") == 0) return ConsoleCommand::kStatus;
  if (strcasecmp(word.c_str(), "/quit") == 0) return ConsoleCommand::kQuit;
  return ConsoleCommand::kNone;
}

// The names returned are string constants, so the pointer stays valid for as long as the caller
// keeps it in HostStatus.
const char* ModeAfter(const std::string& text) {
  static const struct {
    const char* command;
    const char* mode;
  } kModes[] = {{"trivia on", "continuous"},
                {"trivia off", "off"},
                {"trivia auto", kModeAtStart},
                {"trivia random", "phrase-triggered with random starts"}};
  for (const auto& mode : kModes)
    if (strcasecmp(text.c_str(), mode.command) == 0) return mode.mode;
  // The match covers the whole text apart from letter case, so "trivia on" with a blank after it
  // changes no mode here.
  return nullptr;
}

std::vector<std::string> StatusLines(const HostStatus& status) {
  return {
      "connection: " + (status.connected ? "connected to " + status.server + " as " + status.account
                                         : "not connected to " + status.server),
      "channel: " + status.channel,
      std::string("mode: ") + status.mode +
          (status.gameRunning ? ", a game running" : ", no game running"),
      "questions loaded: " + std::to_string(status.questions),
      "players: " + std::to_string(status.players) + " in " + data::kUsersFile,
      "lines waiting for the flood quota: " + std::to_string(status.waitingLines),
      "last save: " + LastSave(status),
  };
}

}  // namespace headless
