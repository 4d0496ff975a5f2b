#include "host_options.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "command_line.h"

namespace bncs {

const char kHostUsage[] =
    "usage: quizlark-host --server HOST[:PORT] --account NAME --channel NAME [--create]\n"
    "                     [--dir DIR] [--starter-files] [--plugin PATH] [--password-file FILE]\n"
    "                     [--log FILE]\n"
    "                     [--quota-lines N] [--quota-time SECONDS] [--quota-wrapline N]\n"
    "                     [--quota-maxline N]\n"
    "       quizlark-host --help | --version\n"
    "The password is read from --password-file or the QUIZLARK_PASSWORD variable.\n";

namespace {

// HOST, HOST:PORT, [V6] or [V6]:PORT.
bool ParseServer(const std::string& text, HostOptions* options) {
  std::string host = text, port;
  if (text[0] == '[') {
    const size_t close = text.find(']');
    if (close == std::string::npos) return false;
    host = text.substr(1, close - 1);
    if (close + 1 < text.size()) {
      if (text[close + 1] != ':') return false;
      port = text.substr(close + 2);
    }
  } else if (text.find(':') == text.rfind(':') && text.find(':') != std::string::npos) {
    host = text.substr(0, text.find(':'));
    port = text.substr(text.find(':') + 1);
  }
  if (host.empty()) return false;
  options->serverHost = host;
  if (port.empty()) return true;
  char* end = nullptr;
  const long number = strtol(port.c_str(), &end, 10);
  if (*end != '\0' || number < 1 || number > 65535) return false;
  options->serverPort = uint16_t(number);
  return true;
}

bool Name(CommandLine& line, const char* what, std::string* out, std::string* error) {
  if (!line.Value(out)) return false;
  if (out->size() <= kMaxNameLength) return true;
  *error =
      std::string(what) + " names have at most " + std::to_string(kMaxNameLength) + " characters";
  return false;
}

// Its first line, or nothing for an empty file; false with `error` naming
// the path and the system's reason (a folder opens, but reads as an error).
bool ReadFirstLine(const std::string& path, char* line, size_t size, std::string* error) {
  FILE* file = fopen(path.c_str(), "re");
  bool read = file != nullptr;
  if (read && !fgets(line, int(size), file)) {
    line[0] = '\0';
    read = !ferror(file);
  }
  const int reason = errno;
  if (file) fclose(file);
  if (!read) *error = "cannot read the password file " + path + ": " + strerror(reason);
  return read;
}

}  // namespace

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
    else if (name == "--quota-lines")
      ok = line.Number(1, 100, &options->quota.lines);
    else if (name == "--quota-time")
      ok = line.Number(1, 60, &options->quota.windowSeconds);
    else if (name == "--quota-wrapline")
      ok = line.Number(1, 256, &options->quota.wrapLength);
    else if (name == "--quota-maxline")
      ok = line.Number(1, 256, &options->quota.maxLine);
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
  if (!line.error().empty() && error->empty()) *error = line.error();
  if (!error->empty()) return false;
  if (options->help || options->version) return true;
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

bool ReadPasswordHash(const HostOptions& options, Digest* hash, std::string* error) {
  char password[kMaxPasswordLength + 2];  // one more to tell a longer line, and the terminator
  password[0] = '\0';
  if (!options.passwordFile.empty()) {
    if (!ReadFirstLine(options.passwordFile, password, sizeof password, error)) {
      explicit_bzero(password, sizeof password);
      return false;
    }
  } else if (const char* variable = getenv(kPasswordVariable)) {
    snprintf(password, sizeof password, "%s", variable);
  } else {
    *error = std::string("no password: use --password-file FILE or set ") + kPasswordVariable;
    return false;
  }
  size_t length = strcspn(password, "\r\n");
  const bool tooLong = length > kMaxPasswordLength;
  password[length] = '\0';
  if (length > 0 && !tooLong) *hash = PasswordHash(password);
  explicit_bzero(password, sizeof password);  // the plain password lives no longer than it must
  if (length == 0)
    *error =
        options.passwordFile.empty()
            ? std::string("the password is empty: ") + kPasswordVariable + " is set to nothing"
            : "the password is empty: the first line of " + options.passwordFile + " holds nothing";
  if (tooLong)
    *error = "the password is longer than " + std::to_string(kMaxPasswordLength) + " characters";
  return length > 0 && !tooLong;
}

}  // namespace bncs
