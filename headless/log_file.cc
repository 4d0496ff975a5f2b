/*
 * Appends lines to a file and counts its bytes, so that Append can rotate before a line would pass
 * the cap. The count starts from the size Open finds, so a restart carries on under the same cap.
 * Rotation has to open the path anew, because the old descriptor follows the renamed file.
 */
#include "log_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace headless {

namespace {

// Without O_NONBLOCK, opening a FIFO that has no reader would hang here.
int OpenForAppending(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
              0666);
}

}  // namespace

LogFile::~LogFile() {
  if (fd_ >= 0) close(fd_);
}

bool LogFile::Open(const std::string& path, uint64_t maxBytes, std::string* error) {
  path_ = path;
  maxBytes_ = maxBytes;
  fd_ = OpenForAppending(path);
  struct stat file;
  if (fd_ < 0 || fstat(fd_, &file) != 0) {
    *error = "cannot open the log file " + path + ": " + strerror(errno);
    return false;
  }
  capped_ = S_ISREG(file.st_mode);
  bytes_ = uint64_t(file.st_size);
  return true;
}

bool LogFile::Append(const std::string& line) {
  if (capped_ && bytes_ + line.size() > maxBytes_ && !Rotate()) return false;
  if (fd_ < 0) return false;
  const ssize_t written = write(fd_, line.data(), line.size());
  if (written == ssize_t(line.size())) {
    bytes_ += line.size();
    return true;
  }
  if (written >= 0) bytes_ += size_t(written);
  error_ = written < 0 ? strerror(errno) : "only part of a line was written";
  return false;
}

// FILE.2 to FILE.3, FILE.1 to FILE.2, FILE to FILE.1, then a new FILE.
bool LogFile::Rotate() {
  // The oldest goes first, or a rename would overwrite a file not yet moved. A missing file is
  // normal until enough rotations have happened.
  for (int older = kOldFiles; older > 1; --older) {
    const std::string from = path_ + "." + std::to_string(older - 1);
    if (rename(from.c_str(), (path_ + "." + std::to_string(older)).c_str()) != 0 &&
        errno != ENOENT) {
      error_ = "cannot rotate it: " + from + ": " + strerror(errno);
      return false;
    }
  }
  // A failed rename leaves fd_ and bytes_ as they were, so the next line over the cap tries the
  // rotation again.
  if (rename(path_.c_str(), (path_ + ".1").c_str()) != 0 && errno != ENOENT) {
    error_ = std::string("cannot rotate it: ") + strerror(errno);
    return false;
  }
  close(fd_);
  fd_ = OpenForAppending(path_);
  bytes_ = 0;
  if (fd_ < 0) error_ = std::string("cannot open it again: ") + strerror(errno);
  return fd_ >= 0;
}

}  // namespace headless
