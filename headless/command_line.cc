/*
 * Walks the argument words one option at a time. Next splits off the name and any inline value,
 * and the caller then asks for that option's value with Value or Number, or rules one out with
 * NoValue, before calling Next again. A value given as its own word is used up by Value, so a
 * value the caller never asks for turns up in Next as a stray word.
 */
#include "command_line.h"

#include <stdlib.h>

namespace headless {

namespace {

bool IsOption(const std::string& word) { return word.compare(0, 2, "--") == 0; }

}  // namespace

bool CommandLine::Next(std::string* name) {
  if (next_ >= argc_) return false;
  const std::string argument = argv_[next_++];
  // A bare "--" has no name and counts as a stray word.
  if (!IsOption(argument) || argument.size() == 2) {
    std::string where = "unexpected argument " + std::to_string(next_ - 1);
    if (separateValue_.empty()) return Fail(where + " (options start with --)");
    return Fail(where + ", the word after " + name_ + " " + separateValue_ +
                ": options start with --, and a value with a blank needs quotes (" + name_ + " \"" +
                separateValue_ + " ...\")");
  }
  // Only the first "=" splits: "--key=a=b" has the value "a=b".
  const size_t equals = argument.find('=');
  hasInlineValue_ = equals != std::string::npos;
  name_ = argument.substr(0, equals);
  inlineValue_ = hasInlineValue_ ? argument.substr(equals + 1) : "";
  separateValue_.clear();
  *name = name_;
  return true;
}

bool CommandLine::Value(std::string* value) {
  if (hasInlineValue_) {
    *value = inlineValue_;
  } else if (next_ < argc_ && !IsOption(argv_[next_])) {
    *value = separateValue_ = argv_[next_++];
  } else if (next_ < argc_) {
    const std::string option = argv_[next_];
    return Fail(name_ + " needs a value, not the option " + option.substr(0, option.find('=')));
  } else {
    return Fail(name_ + " needs a value");
  }
  // Catches the inline form, such as "--key=--other"; the branch above has already refused a
  // separate word like that.
  if (IsOption(*value)) return Fail(name_ + " needs a value that does not start with --");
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

}  // namespace headless
