// The host's log file: lines appended, and the file capped in size. When a
// line would take it past its cap, the file moves to FILE.1 (FILE.1 to
// FILE.2, and so on, the oldest dropped) and a new one starts, so a server
// that floods the channel never fills the disk. It is written without
// blocking: a FIFO or a device that does not take a line loses it.
#pragma once

#include <stdint.h>

#include <string>

namespace headless {

class LogFile {
 public:
  static constexpr int kOldFiles = 3;

  LogFile() = default;
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // False with `error` naming the path and the reason.
  bool Open(const std::string& path, uint64_t maxBytes, std::string* error);
  bool open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // Appends one whole line (its line end included); false when it could not
  // be written, with error() saying why.
  bool Append(const std::string& line);
  const std::string& error() const { return error_; }

 private:
  bool Rotate();

  int fd_ = -1;
  std::string path_;
  uint64_t maxBytes_ = 0;
  uint64_t bytes_ = 0;
  bool capped_ = false;  // a regular file; a device or a FIFO has no size to cap
  std::string error_;
};

}  // namespace headless
