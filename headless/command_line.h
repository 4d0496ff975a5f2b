// Reads options of the form "--name value" or "--name=value", in order, for
// the programs of this folder. Errors name the option, never its value nor a
// stray word: either may be a password typed where it does not belong. A
// stray word is named by its place, after the option and value before it.
#pragma once

#include <string>

namespace headless {

class CommandLine {
 public:
  CommandLine(int argc, char** argv) : argc_(argc), argv_(argv) {}

  // Moves to the next option and gives its name ("--server"); false at the
  // end or at an argument that is not an option (then error() says so).
  bool Next(std::string* name);

  // The current option's value; never a word starting with "--".
  bool Value(std::string* value);
  bool Number(int lowest, int highest, int* value);
  // For options without a value: false when one was given.
  bool NoValue();

  const std::string& error() const { return error_; }

 private:
  bool Fail(const std::string& why);

  int argc_;
  char** argv_;
  int next_ = 1;
  std::string name_;
  std::string inlineValue_;
  bool hasInlineValue_ = false;
  std::string separateValue_;  // the current option's value when it came as a word of its own
  std::string error_;
};

}  // namespace headless
