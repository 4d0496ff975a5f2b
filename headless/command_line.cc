#include "command_line.h"

#include <stdlib.h>

namespace bncs {

bool CommandLine::Next(std::string* name) {
  if (next_ >= argc_) return false;
  const std::string argument = argv_[next_++];
  if (argument.compare(0, 2, "--") != 0 || argument.size() == 2)
    return Fail("unexpected argument number " + std::to_string(next_ - 1) +
                " (options start with --)");
  const size_t equals = argument.find('=');
  hasInlineValue_ = equals != std::string::npos;
  name_ = argument.substr(0, equals);
  inlineValue_ = hasInlineValue_ ? argument.substr(equals + 1) : "";
  *name = name_;
  return true;
}

bool CommandLine::Value(std::string* value) {
  if (hasInlineValue_) {
    *value = inlineValue_;
  } else if (next_ < argc_) {
    *value = argv_[next_++];
  } else {
    return Fail(name_ + " needs a value");
  }
  return !value->empty() || Fail(name_ + " needs a value");
}

bool CommandLine::Number(int lowest, int highest, int* value) {
  std::string text;
  if (!Value(&text)) return false;
  char* end = nullptr;
  const long number = strtol(text.c_str(), &end, 10);
  if (*end != '\0' || number < lowest || number > highest)
    return Fail(name_ + " takes a number from " + std::to_string(lowest) + " to " +
                std::to_string(highest));
  *value = int(number);
  return true;
}

bool CommandLine::NoValue() { return !hasInlineValue_ || Fail(name_ + " takes no value"); }

bool CommandLine::Fail(const std::string& why) {
  error_ = why;
  return false;
}

}  // namespace bncs
