// quizlark-test-server [--port N] [--latency SECONDS] [--quota-lines N]
//   [--quota-time SECONDS] [--quota-wrapline N] [--quota-maxline N] [--quota-dobae N]
// Events go to standard output; control lines come from standard input, and
// the server stops when standard input ends.
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "command_line.h"
#include "server/test_server.h"

namespace {

bool Parse(int argc, char** argv, bncs::ServerSettings* settings, std::string* error) {
  bncs::CommandLine line(argc, argv);
  std::string name;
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
    else {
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
  bncs::ServerSettings settings;
  std::string error;
  if (!Parse(argc, argv, &settings, &error)) {
    fprintf(stderr, "quizlark-test-server: %s\n", error.c_str());
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const bool served = bncs::RunTestServer(settings, STDIN_FILENO, [](const std::string& line) {
    fprintf(stdout, "%s\n", line.c_str());
    fflush(stdout);
  });
  return served ? 0 : 1;
}
