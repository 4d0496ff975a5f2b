// quizlark-test-server [--port N] [--latency SECONDS] [--quota-lines N]
//   [--quota-time SECONDS] [--quota-wrapline N] [--quota-maxline N] [--quota-dobae N]
//   [--reply ID=HEX]... [--misbehave no-accept|deaf|flood]
// Events go to standard output; control lines come from standard input, and
// the server stops when standard input ends. "--reply 0x3A=FF3A050000" sends
// those bytes instead of the answer to 0x3A; "--reply 0x50=" sends nothing.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "command_line.h"
#include "server/test_server.h"

namespace {

// The digit's value from 0 to 15, or -1 for any other character, which ParseReply takes as a
// refusal.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "0xID=HEX": the bytes to send instead of the answer to packet ID.
bool ParseReply(const std::string& text, headless::ServerSettings* settings) {
  const size_t equals = text.find('=');
  // Without an '=' this takes the whole text, which the check below then refuses.
  const std::string number = text.substr(0, equals);
  char* end = nullptr;
  const long id = strtol(number.c_str(), &end, 16);
  // An empty ID needs its own test, because strtol turns it into 0 with nothing left over. Base 16
  // takes the ID with or without its 0x.
  if (equals == std::string::npos || equals == 0 || *end != '\0' || id < 0 || id > 0xFF)
    return false;
  std::string bytes;
  // Nothing after the '=' skips the loop and stores an empty reply, which is valid.
  for (size_t at = equals + 1; at < text.size(); at += 2) {
    // An odd number of digits leaves the last one without a partner; its low half becomes -1 and
    // the text is refused.
    const int high = HexDigit(text[at]), low = at + 1 < text.size() ? HexDigit(text[at + 1]) : -1;
    if (high < 0 || low < 0) return false;
    // "3A" gives 3 and 10, so 0x30 | 0x0A makes the byte 0x3A.
    bytes.push_back(char(high << 4 | low));
  }
  // A later --reply for the same ID replaces the earlier one.
  settings->replies[uint8_t(id)] = bytes;
  return true;
}

// Matches the whole word exactly; an unknown one leaves the settings as they were.
bool ParseMisbehaviour(const std::string& text, headless::ServerSettings* settings) {
  if (text == "no-accept")
    settings->misbehaviour = headless::Misbehaviour::kNoAccept;
  else if (text == "deaf")
    settings->misbehaviour = headless::Misbehaviour::kDeaf;
  else if (text == "flood")
    settings->misbehaviour = headless::Misbehaviour::kFlood;
  else
    return false;
  return true;
}

bool Parse(int argc, char** argv, headless::ServerSettings* settings, std::string* error) {
  headless::CommandLine line(argc, argv);
  std::string name;
  // Read as an int like the other numbers and narrowed after the loop; the bounds 0 to 65535 are
  // those of uint16_t, so no port is cut short.
  int port = 0;
  bool ok = true;
  while (ok && line.Next(&name)) {
    if (name == "--port")
      ok = line.Number(0, 65535, &port);
    else if (name == "--latency")
      ok = line.Number(1, 86400, &settings->latencySeconds);
    else if (name == "--quota-lines")
      ok = line.Number(1, 100, &settings->quota.lines);
    else if (name == "--quota-time")
      ok = line.Number(1, 60, &settings->quota.windowSeconds);
    else if (name == "--quota-wrapline")
      ok = line.Number(1, 256, &settings->quota.wrapLength);
    else if (name == "--quota-maxline")
      ok = line.Number(1, 256, &settings->quota.maxLine);
    else if (name == "--quota-dobae")
      ok = line.Number(1, 100, &settings->quota.disconnectAt);
    else if (name == "--reply" || name == "--misbehave") {
      std::string value;
      ok = line.Value(&value) &&
           (name == "--reply" ? ParseReply(value, settings) : ParseMisbehaviour(value, settings));
      // An empty line.error() means the value was there but malformed, so the message is written
      // here; otherwise the loop ends and the reader's own error is passed on below.
      if (!ok && line.error().empty()) {
        *error = name == "--reply" ? "--reply takes ID=HEX, such as 0x3A=FF3A050000"
                                   : "--misbehave takes no-accept, deaf or flood";
        return false;
      }
    } else {
      *error = "unknown option " + name;
      return false;
    }
  }
  settings->port = uint16_t(port);
  *error = line.error();
  return error->empty();
}

}  // namespace

int main(int argc, char** argv) {
  headless::ServerSettings settings;
  std::string error;
  if (!Parse(argc, argv, &settings, &error)) {
    fprintf(stderr, "quizlark-test-server: %s\n", error.c_str());
    return 2;
  }
  // Writing to a connection the client has closed would otherwise end the whole process; now the
  // write fails with EPIPE.
  signal(SIGPIPE, SIG_IGN);
  const bool served = headless::RunTestServer(settings, STDIN_FILENO, [](const std::string& line) {
    fprintf(stdout, "%s\n", line.c_str());
    // Output to a pipe or file is buffered in blocks, so without the flush a program following the
    // events would see them late.
    fflush(stdout);
  });
  return served ? 0 : 1;
}
