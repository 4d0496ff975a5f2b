/*
 * Keeps two process-wide paths, the input directory and the scratch directory, and does the file
 * work around them. SetInputDirectory has to succeed before InputFile is called, which builds its
 * path from it, and EnterScratchDirectory has to run before LinkInput or WriteScratchFile gets a
 * relative name, because those act in the current directory. Setup steps that fail print a message
 * and end the process.
 */
#include "workspace.h"

#include <dirent.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string inputDirectory;
std::string scratchDirectory;

// Leaves the directory before deleting it. Entries are unlinked, so a linked input loses its link
// and keeps its file; a subdirectory would stay and make rmdir fail.
void RemoveScratchDirectory() {
  if (chdir("/") != 0) return;
  if (DIR* directory = opendir(scratchDirectory.c_str())) {
    while (const dirent* entry = readdir(directory)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") unlink((scratchDirectory + "/" + name).c_str());
    }
    closedir(directory);
  }
  rmdir(scratchDirectory.c_str());
}

}  // namespace

bool SetInputDirectory(const char* path) {
  char absolute[PATH_MAX];
  struct stat status;
  // Made absolute because EnterScratchDirectory changes the current directory, after which a
  // relative path would no longer lead to the inputs.
  if (!realpath(path, absolute) || stat(absolute, &status) != 0 || !S_ISDIR(status.st_mode))
    return false;
  inputDirectory = absolute;
  return true;
}

std::string InputFile(const char* kind, int64_t count) {
  const std::string path = inputDirectory + "/" + kind + "-" + std::to_string(count) + ".txt";
  if (FileSize(path) < 0) {
    fprintf(stderr, "missing input %s (run bench/make-inputs)\n", path.c_str());
    exit(1);
  }
  return path;
}

int64_t FileSize(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? int64_t(status.st_size) : -1;
}

std::string ReadInput(const std::string& path) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) {
    perror(path.c_str());
    exit(1);
  }
  std::string content;
  char buffer[65536];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, file)) > 0;) content.append(buffer, got);
  fclose(file);
  return content;
}

void EnterScratchDirectory() {
  if (scratchDirectory.empty()) {
    char pattern[] = "/tmp/quizlark-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
      perror("mkdtemp");
      exit(1);
    }
    scratchDirectory = pattern;
    atexit(RemoveScratchDirectory);
  }
  // Even the directory mkdtemp just made is removed and made again, so the first entry and later
  // ones take the same path.
  RemoveScratchDirectory();
  if (mkdir(scratchDirectory.c_str(), 0700) != 0 || chdir(scratchDirectory.c_str()) != 0) {
    perror(scratchDirectory.c_str());
    exit(1);
  }
}

void LinkInput(const std::string& input, const char* dataFile) {
  if (symlink(input.c_str(), dataFile) != 0) {
    perror(dataFile);
    exit(1);
  }
}

void WriteScratchFile(const char* name, const std::string& content) {
  FILE* file = fopen(name, "wb");
  if (!file || fwrite(content.data(), 1, content.size(), file) != content.size() ||
      fclose(file) != 0) {
    perror(name);
    exit(1);
  }
}

int64_t PeakResidentBytes() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return int64_t(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}
