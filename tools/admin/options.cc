/*
 * Parts a command line into options and plain arguments. TakeOptions walks the words, checks each
 * option against the command's own list, and hands it with its possible value to TakeOption, which
 * finds it in one of two tables and sets the Options member the table points to. An option given
 * twice keeps its last value.
 */
#include "options.h"

namespace {

// `field` is a pointer to a member, so a new flag needs a row in the table and a member in
// Options, but no new branch.
struct Flag {
  const char* name;
  bool Options::*field;
};

const Flag kFlags[] = {
    {"--force", &Options::force},
    {"--in-place", &Options::inPlace},
    {"--yes", &Options::yes},
    {"--help", &Options::help},
};

// --list-KIND: what check-questions lists alone.
const char kList[] = "--list-";

// TakesValue and TakeOption both read this table, so they agree on which options use up the next
// word.
struct ValueOption {
  const char* name;
  std::string Options::*field;
  const char* takes;  // what the refusal of a missing value names
};

const ValueOption kValueOptions[] = {{"--html", &Options::html, "a file name"},
                                     {"--json", &Options::json, "a file name"},
                                     {"--history", &Options::history, "a file name"},
                                     {"--tz", &Options::zone, "a time zone"},
                                     {"--at", &Options::at, "a time"}};

const char kBackups[] = "--backups";

// Spaces around both texts make the match a whole word: "--back" is not found in "--force
// --backups".
bool Allowed(const std::string& allowed, const std::string& option) {
  return (" " + allowed + " ").find(" " + option + " ") != std::string::npos;
}

bool ParseBackups(const std::string& text, int* backups) {
  // At most two digits reach stoi, so it can neither throw nor overflow. "0" passes here and fails
  // the range below; "007" fails for its length.
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *backups = std::stoi(text);
  return *backups >= 1 && *backups <= kMostBackups;
}

bool IsOption(const std::string& word) { return word.rfind("--", 0) == 0; }

// The option `name`, with the word after it when it takes one.
bool TakeOption(const std::string& name, const std::string* value, Options* options,
                std::ostream& err) {
  for (const Flag& flag : kFlags) {
    if (name != flag.name) continue;
    options->*flag.field = true;
    return true;
  }
  if (name.rfind(kList, 0) == 0) {
    // sizeof counts the closing zero, hence the 1 taken off: "--list-parts" leaves "parts".
    options->list = name.substr(sizeof kList - 1);
    return true;
  }
  if (name == kBackups) {
    if (value && ParseBackups(*value, &options->backups)) return true;
    err << "quizlark-admin: --backups takes a count from 1 to " << kMostBackups << "\n";
    return false;
  }
  for (const ValueOption& option : kValueOptions) {
    if (name != option.name) continue;
    // In "--html --json x" the value was forgotten, and the refusal names "--json" instead of
    // writing a page to a file of that name.
    if (!value || IsOption(*value)) {
      err << "quizlark-admin: " << name << " takes " << option.takes
          << (value ? ", not '" + *value + "'" : std::string()) << "\n";
      return false;
    }
    options->*option.field = *value;
    return true;
  }
  return false;
}

bool TakesValue(const std::string& name) {
  if (name == kBackups) return true;
  for (const ValueOption& option : kValueOptions)
    if (name == option.name) return true;
  return false;
}

}  // namespace

bool TakeOptions(std::vector<std::string>* args, const std::string& allowed,
                 const std::string& usage, Options* options, std::ostream& err) {
  std::vector<std::string> rest;
  for (size_t at = 0; at < args->size(); ++at) {
    const std::string& arg = (*args)[at];
    if (!IsOption(arg)) {
      rest.push_back(arg);
      continue;
    }
    if (!Allowed(allowed, arg)) {
      err << "quizlark-admin: unknown option '" << arg << "'\n" << usage;
      return false;
    }
    const bool takesValue = TakesValue(arg);
    // Null when the option is the last word; TakeOption then reports the missing value.
    const std::string* value = takesValue && at + 1 < args->size() ? &(*args)[at + 1] : nullptr;
    if (!TakeOption(arg, value, options, err)) return false;
    // Adds 1 when the next word was the value, so that it is not taken for an argument as well.
    at += takesValue;
  }
  *args = rest;
  return true;
}
