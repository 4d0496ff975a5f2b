/*
 * Turns the command line of quizlark-host into a HostOptions or one error message.
 * ParseHostOptions walks the arguments with a CommandLine; options with rules of their own go
 * through a helper, and the others are stored straight from CommandLine's readers. Checks that
 * involve several options wait until the walk is over, so the order of the options does not matter
 * to them. The server text is held back and taken apart last, once it is known to be present.
 */
#include "host_options.h"

#include <ctype.h>
#include <stdlib.h>

#include "command_line.h"
#include "secrets.h"

namespace headless {

// A const at namespace scope stays private to its file unless it is declared extern; the header
// does that, so other files can link to this text.
const char kHostUsage[] =
    "usage: quizlark-host --server HOST[:PORT] --account NAME --channel NAME [--create]\n"
    "                     [--dir DIR] [--starter-files] [--plugin PATH] [--password-file FILE]\n"
    "                     [--log FILE] [--log-max-size SIZE] [--allow-core-dumps]\n"
    "                     [--quota-lines N] [--quota-time SECONDS] [--quota-wrapline N]\n"
    "                     [--quota-maxline N] [--history FILE | --no-history]\n"
    "                     [--board-html FILE] [--board-json FILE] [--board-every SECONDS]\n"
    "       quizlark-host --help | --version\n"
    "The password is read from --password-file or the QUIZLARK_PASSWORD variable.\n";

namespace {

constexpr uint64_t kKilobyte = 1024;
constexpr uint64_t kMegabyte = 1024 * kKilobyte;
// LogSize's error text spells out both limits, so it has to change together with these two
// constants.
constexpr uint64_t kSmallestLog = 64 * kKilobyte;
constexpr uint64_t kLargestLog = 1024 * kMegabyte;

// HOST, HOST:PORT, [V6] or [V6]:PORT.
bool ParseServer(const std::string& text, HostOptions* options) {
  std::string host = text, port;
  // The brackets keep the colons of an IPv6 address apart from the one before the port: [::1]:6113
  // gives host ::1 and port 6113.
  if (text[0] == '[') {
    const size_t close = text.find(']');
    if (close == std::string::npos) return false;
    host = text.substr(1, close - 1);
    if (close + 1 < text.size()) {
      if (text[close + 1] != ':') return false;
      port = text.substr(close + 2);
    }
  } else if (text.find(':') == text.rfind(':') && text.find(':') != std::string::npos) {
    // Only text with exactly one colon gets here. A bare ::1 has two, so it stays whole as the
    // host and keeps the default port.
    host = text.substr(0, text.find(':'));
    port = text.substr(text.find(':') + 1);
  }
  if (host.empty()) return false;
  options->serverHost = host;
  // An empty port, as in HOST:, keeps the default; strtol would read it as 0 and the range check
  // would refuse it.
  if (port.empty()) return true;
  char* end = nullptr;
  const long number = strtol(port.c_str(), &end, 10);
  if (*end != '\0' || number < 1 || number > 65535) return false;
  options->serverPort = uint16_t(number);
  return true;
}

// A name that is too long is reported through error. When Value itself fails, error stays
// untouched and ParseHostOptions turns to line.error() instead.
bool Name(CommandLine& line, const char* what, std::string* out, std::string* error) {
  if (!line.Value(out)) return false;
  if (out->size() <= kMaxNameLength) return true;
  *error =
      std::string(what) + " names have at most " + std::to_string(kMaxNameLength) + " characters";
  return false;
}

// Bytes, or a number of kilobytes (K) or megabytes (M).
bool LogSize(CommandLine& line, uint64_t* bytes, std::string* error) {
  std::string text;
  if (!line.Value(&text)) return false;
  char* end = nullptr;
  const unsigned long long number = strtoull(text.c_str(), &end, 10);
  const uint64_t unit = *end == 'K' || *end == 'k'   ? kKilobyte
                        : *end == 'M' || *end == 'm' ? kMegabyte
                                                     : 1;
  // Steps over the K or M, so that the test for the end of the text also catches what follows it,
  // as in 64KB.
  if (unit != 1) ++end;
  // The digit test refuses a sign or a leading blank, which strtoull would accept. The bare number
  // is held against the limit before it is multiplied, so the products cannot overflow. 64K gives
  // 65536 and passes; a plain 64 means 64 bytes and is refused.
  const bool ok = isdigit(uint8_t(text[0])) && *end == '\0' && number <= kLargestLog &&
                  number * unit >= kSmallestLog && number * unit <= kLargestLog;
  if (ok)
    *bytes = number * unit;
  else
    *error = "--log-max-size takes a size from 64K to 1024M (bytes, or a number with K or M)";
  return ok;
}

}  // namespace

// The error string must be empty on entry, since text found in it after the walk counts as a
// failure. After a false return the options may be partly filled.
bool ParseHostOptions(int argc, char** argv, HostOptions* options, std::string* error) {
  CommandLine line(argc, argv);
  std::string name, server;
  bool ok = true;
  while (ok && line.Next(&name)) {
    if (name == "--server")
      ok = line.Value(&server);
    else if (name == "--account")
      ok = Name(line, "account", &options->account, error);
    else if (name == "--channel")
      ok = Name(line, "channel", &options->channel, error);
    else if (name == "--create")
      ok = line.NoValue() && (options->create = true);
    else if (name == "--starter-files")
      ok = line.NoValue() && (options->starterFiles = true);
    else if (name == "--dir")
      ok = line.Value(&options->directory);
    else if (name == "--plugin")
      ok = line.Value(&options->pluginPath);
    else if (name == "--password-file")
      ok = line.Value(&options->passwordFile);
    else if (name == "--log")
      ok = line.Value(&options->logFile);
    else if (name == "--log-max-size")
      ok = LogSize(line, &options->logMaxBytes, error);
    else if (name == "--allow-core-dumps")
      ok = line.NoValue() && (options->allowCoreDumps = true);
    else if (name == "--quota-lines")
      ok = line.Number(1, 100, &options->quota.lines);
    else if (name == "--quota-time")
      ok = line.Number(1, 60, &options->quota.windowSeconds);
    else if (name == "--quota-wrapline")
      ok = line.Number(1, 256, &options->quota.wrapLength);
    else if (name == "--quota-maxline")
      ok = line.Number(1, 256, &options->quota.maxLine);
    else if (name == "--history")
      ok = line.Value(&options->history);
    else if (name == "--no-history")
      ok = line.NoValue() && (options->noHistory = true);
    else if (name == "--board-html")
      ok = line.Value(&options->boardHtml);
    else if (name == "--board-json")
      ok = line.Value(&options->boardJson);
    else if (name == "--board-every")
      ok = line.Number(1, 86400, &options->boardEverySeconds);
    else if (name == "--help")
      ok = line.NoValue() && (options->help = true);
    else if (name == "--version")
      ok = line.NoValue() && (options->version = true);
    else if (name == "--password") {
      *error = "the password is never taken on the command line: use --password-file FILE or the " +
               std::string(kPasswordVariable) + " variable";
      return false;
    } else {
      *error = "unknown option " + name;
      return false;
    }
  }
  // A helper's own message wins over CommandLine's. From here on the text decides and not ok, so
  // an option that can fail must leave a message in one of the two.
  if (!line.error().empty() && error->empty()) *error = line.error();
  if (!error->empty()) return false;
  // Help and version need none of the required options, but a mistake found during the walk still
  // comes first.
  if (options->help || options->version) return true;
  if (options->noHistory && !options->history.empty()) {
    *error = "--history and --no-history exclude each other";
    return false;
  }
  if (server.empty() || options->account.empty() || options->channel.empty()) {
    *error = "--server, --account and --channel are required";
    return false;
  }
  if (!ParseServer(server, options)) {
    *error = "--server takes HOST or HOST:PORT";
    return false;
  }
  return true;
}

}  // namespace headless
