#include "options.h"

namespace {

bool Allowed(const std::string& allowed, const std::string& option) {
  return (" " + allowed + " ").find(" " + option + " ") != std::string::npos;
}

bool ParseBackups(const std::string& text, int* backups) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *backups = std::stoi(text);
  return *backups >= 1 && *backups <= kMostBackups;
}

}  // namespace

bool TakeOptions(std::vector<std::string>* args, const std::string& allowed, Options* options,
                 std::ostream& err) {
  std::vector<std::string> rest;
  for (size_t at = 0; at < args->size(); ++at) {
    const std::string& arg = (*args)[at];
    if (!Allowed(allowed, arg)) {
      rest.push_back(arg);
    } else if (arg == "--force") {
      options->force = true;
    } else if (arg == "--in-place") {
      options->inPlace = true;
    } else if (arg == "--yes") {
      options->yes = true;
    } else if (arg.compare(0, 7, "--list-") == 0) {
      options->list = arg.substr(7);
    } else if (arg == "--backups") {
      if (at + 1 == args->size() || !ParseBackups((*args)[at + 1], &options->backups)) {
        err << "quizlark-admin: --backups takes a count from 1 to " << kMostBackups << "\n";
        return false;
      }
      ++at;
    }
  }
  *args = rest;
  return true;
}
