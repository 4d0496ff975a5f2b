// The lines of a users file that the plug-in reads differently from how
// they look: lines it skips, names it cuts or cannot store, fields that are
// missing, numbers it wraps or takes as huge unsigned values, text it
// ignores, names that it takes as one player because they are equal
// ignoring letter case or as two because a byte-order mark stands in one,
// and times no calendar date of four digits holds. Each finding says
// whether a rewrite of the file (by the plug-in or the tool) writes the line
// otherwise or drops it.
#pragma once

#include <stddef.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

struct UsersFinding {
  std::string where;  // "line 3", or "line 3, piece 2"
  std::string text;
  bool rewriteChanges;
};

class UsersChecker {
 public:
  // Each finding goes to `found` as soon as its line is judged.
  explicit UsersChecker(std::function<void(const UsersFinding&)> found)
      : found_(std::move(found)) {}

  // Judges the file's pieces in order, as the plug-in's reader cuts them;
  // `length` counts NUL bytes too.
  void Piece(const char* piece, size_t length);
  // Judges the last line.
  void Finish();

 private:
  void JudgeLine();
  void JudgePiece(const std::string& piece, const std::string& where);
  void Add(const std::string& where, const std::string& text, bool rewriteChanges) {
    found_({where, text, rewriteChanges});
  }

  std::function<void(const UsersFinding&)> found_;
  std::vector<std::string> pieces_;  // of the line being read
  long number_ = 1;
  struct Seen {
    std::string where, name;
  };
  std::unordered_map<std::string, Seen> seen_;  // by name, ASCII case folded
};
