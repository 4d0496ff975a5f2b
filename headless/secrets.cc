#include "secrets.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <vector>

namespace headless {

namespace {

// One line of at most kMaxPasswordLength characters; one byte more tells a
// longer line, and one more holds the terminator.
constexpr size_t kPasswordBuffer = kMaxPasswordLength + 2;

// The page the hash lives in, with a warning when it cannot be locked
// (then it is kept all the same).
bnet::Digest* HashPage(std::vector<std::string>* warnings) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  void* memory = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    static bnet::Digest unlocked;
    warnings->push_back(std::string("cannot keep the password's hash in locked memory: ") +
                        strerror(errno));
    return &unlocked;
  }
  madvise(memory, page, MADV_DONTDUMP);
  if (mlock(memory, page) != 0)
    warnings->push_back(std::string("cannot lock the password's hash in memory (") +
                        strerror(errno) + "): it may be written to swap");
  return new (memory) bnet::Digest();
}

// Takes every QUIZLARK_PASSWORD out of the environment and wipes its bytes,
// wherever they lie: the first environment, which /proc/PID/environ shows,
// is never freed.
void RemoveVariable() {
  while (char* value = getenv(kPasswordVariable)) {
    char* entry = value - sizeof kPasswordVariable;  // the name and its '='
    const size_t length = strlen(entry);
    unsetenv(kPasswordVariable);
    explicit_bzero(entry, length);
  }
}

// The first line of the file, or as much of it as the buffer holds; false
// with `error` naming the path and the reason.
bool ReadFirstLine(const std::string& path, char* line, std::vector<std::string>* warnings,
                   std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  struct stat file = {};
  bool read = fd >= 0 && fstat(fd, &file) == 0;
  size_t length = 0;
  while (read && length < kPasswordBuffer - 1 && !memchr(line, '\n', length)) {
    const ssize_t n = ::read(fd, line + length, kPasswordBuffer - 1 - length);
    if (n == 0) break;
    if (n < 0 && errno != EINTR) read = false;
    if (n > 0) length += size_t(n);
  }
  const int reason = errno;
  if (fd >= 0) close(fd);
  line[length] = '\0';
  if (!read) {
    *error = "cannot read the password file " + path + ": " + strerror(reason);
    return false;
  }
  if (S_ISREG(file.st_mode) && (file.st_mode & (S_IRGRP | S_IROTH))) {
    char mode[8];
    snprintf(mode, sizeof mode, "%04o", unsigned(file.st_mode & 07777));
    warnings->push_back("the password file " + path +
                        " can be read by others than its owner (mode " + mode + "): chmod 600 " +
                        path);
  }
  return true;
}

bool ReadVariable(char* password, std::string* error) {
  const char* variable = getenv(kPasswordVariable);
  if (!variable) {
    *error = std::string("no password: use --password-file FILE or set ") + kPasswordVariable;
    return false;
  }
  snprintf(password, kPasswordBuffer, "%s", variable);
  return true;
}

// The hash of the first `length` characters, kept; null with `error` set
// for a password too short or too long.
const bnet::Digest* KeepHash(const char* password, size_t length, const std::string& passwordFile,
                             std::vector<std::string>* warnings, std::string* error) {
  if (length == 0) {
    *error = passwordFile.empty()
                 ? std::string("the password is empty: ") + kPasswordVariable + " is set to nothing"
                 : "the password is empty: the first line of " + passwordFile + " holds nothing";
    return nullptr;
  }
  if (length > kMaxPasswordLength) {
    *error = "the password is longer than " + std::to_string(kMaxPasswordLength) + " characters";
    return nullptr;
  }
  bnet::Digest* hash = HashPage(warnings);
  *hash = bnet::PasswordHash(std::string_view(password, length));
  return hash;
}

}  // namespace

bool ForbidCoreDumps(std::string* error) {
  const rlimit none = {0, 0};
  if (setrlimit(RLIMIT_CORE, &none) != 0 || prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
    *error = std::string("cannot turn core dumps off: ") + strerror(errno);
    return false;
  }
  return true;
}

const bnet::Digest* ReadPassword(const std::string& passwordFile,
                                 std::vector<std::string>* warnings, std::string* error) {
  char password[kPasswordBuffer] = {};
  const bool read = passwordFile.empty() ? ReadVariable(password, error)
                                         : ReadFirstLine(passwordFile, password, warnings, error);
  RemoveVariable();
  const bnet::Digest* hash =
      read ? KeepHash(password, strcspn(password, "\r\n"), passwordFile, warnings, error) : nullptr;
  explicit_bzero(password, sizeof password);
  return hash;
}

}  // namespace headless
