/*
 * Turns each line the local user enters into a call on the server. Handle ignores a line of
 * blanks, sends a slash line to SlashCommand, and has the rest spoken either by the user named
 * before a colon or by the player. Speech, /join and /leave pass back what the server returns, and
 * an empty string means there is nothing to report.
 */
#include "commands.h"

#include <algorithm>

#include "text.h"

const char kCommandHelp[] =
    "text                 say text as the player\n"
    "NAME: text           say text as NAME, who joins first if needed\n"
    "/me text             an emote (also NAME: /me text)\n"
    "/trivia on|off|auto|random   the plug-in's own command: continuous games, none,\n"
    "                     phrase-triggered (someone says \"trivia\"), or with random starts\n"
    "/join NAME, /leave NAME      a user comes or goes\n"
    "/profile             the profile the plug-in last wrote\n"
    "/reconnect           drop the connection and log on again\n"
    "/help, /quit\n"
    "Players' commands start with '.': .score, .score NAME, .rank N, .skip\n"
    "(moderators, level 2 in triviausers.txt, also .answer).";

namespace {

constexpr size_t kShownInput = 40;  // of a bad line, in its error

std::string Clip(const std::string& text) {
  return text.size() <= kShownInput ? text : text.substr(0, kShownInput) + "...";
}

}  // namespace

Commands::Commands(Server& server, Transcript& transcript, const std::string& player)
    : server_(server), transcript_(transcript), player_(player) {}

std::string Commands::Handle(const std::string& line) {
  if (line.find_first_not_of(' ') == std::string::npos) return "";
  // An emote is speech, so "/me " with its blank skips the command branch and reaches Speak with
  // the text intact.
  if (StartsWith(line, "/") && !StartsWith(line, "/me ")) return SlashCommand(line);
  const size_t colon = line.find(':');
  // The colon must end the line or be followed by a blank, so "Bob:hi" stays the player's own
  // text.
  const bool named = colon != std::string::npos && IsUserName(line.substr(0, colon)) &&
                     (colon + 1 == line.size() || line[colon + 1] == ' ');
  // For "Bob:" the colon is at 3 and min(5, 4) gives 4, an empty text; substr(5) would throw.
  if (named)
    return server_.Speak(line.substr(0, colon), line.substr(std::min(colon + 2, line.size())));
  return server_.Speak(player_, line);
}

std::string Commands::SlashCommand(const std::string& line) {
  const size_t blank = line.find(' ');
  const std::string word = line.substr(0, blank);
  const std::string argument = blank == std::string::npos ? "" : line.substr(blank + 1);
  if (word == "/quit") {
    quit_ = true;
  } else if (word == "/help") {
    transcript_.ShowLines(Shown::kSim, kCommandHelp);
  } else if (word == "/join" || word == "/leave") {
    // Only the first blank separates, so "/join  Bob" with two blanks has the argument " Bob" and
    // is refused.
    if (argument.empty() || argument.find(' ') != std::string::npos)
      return word + " takes one user name";
    return word == "/join" ? server_.Join(argument) : server_.Leave(argument);
  } else if (word == "/profile") {
    server_.ShowProfile();
  } else if (word == "/reconnect") {
    if (server_.Connected()) server_.Disconnect("on request");
    server_.Connect();
  } else if (!server_.Command(line.substr(1))) {
    // Reached only when server_.Command, called in the condition without the slash, returns false.
    return "unknown command \"" + Clip(line) + "\" (type /help)";
  }
  return "";
}
