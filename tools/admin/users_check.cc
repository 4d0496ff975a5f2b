/*
 * Replays how the plug-in reads a users file and reports where the result differs from what the
 * line seems to say. Piece gathers the pieces of one line until a line feed, JudgeLine numbers
 * them, and JudgePiece scans each for a name and up to three numbers, which JudgeWord and
 * JudgeTime hold against their ranges. Findings leave through the found_ callback in file order.
 * Finish must follow the last piece, or a last line without a line feed goes unjudged. The names
 * seen are kept for the whole file, so each file needs a checker of its own.
 */
#include "users_check.h"

#include <stdint.h>
#include <string.h>

#include "2_data/player_database.h"
#include "2_data/text.h"
#include "admin_files.h"
#include "bnet/account_names.h"
#include "shown_text.h"
#include "wall_date.h"

namespace {

constexpr uint64_t kInt32Max = 2147483647;

// White space as the plug-in's scanner sees it.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A number as the file spells it and as the plug-in holds it (wrapped
// modulo 2^64 and then cut to the field's width).
struct Number {
  // As spelled, sign included, for the messages.
  std::string text;
  bool negative = false, overflows = false;  // beyond 2^64 - 1 in magnitude
  uint64_t magnitude = 0, value = 0;
};

// Moves *at past the digits on success only. On failure it stays where it was, so JudgePiece can
// report the text that stopped the scan as ignored.
bool ScanNumber(const std::string& line, size_t* at, Number* number) {
  size_t next = *at;
  while (next < line.size() && IsSpace(line[next])) ++next;
  const size_t start = next;
  number->negative = next < line.size() && line[next] == '-';
  if (next < line.size() && (line[next] == '-' || line[next] == '+')) ++next;
  if (next == line.size() || line[next] < '0' || line[next] > '9') return false;
  for (; next < line.size() && line[next] >= '0' && line[next] <= '9'; ++next) {
    const uint64_t digit = uint64_t(line[next] - '0');
    // Tested before the multiplication, which may wrap: after 1844674407370955161 a digit 5 still
    // fits and a 6 does not. Once set the flag stays, since a wrapped magnitude can look small
    // again.
    number->overflows = number->overflows || number->magnitude > (UINT64_MAX - digit) / 10;
    number->magnitude = number->magnitude * 10 + digit;
  }
  // Unsigned negation wraps, so -1 becomes 18446744073709551615.
  number->value = number->negative ? 0 - number->magnitude : number->magnitude;
  number->text = line.substr(start, next - start);
  *at = next;
  return true;
}

// The level is compared unsigned, so -1 arrives here as 4294967295 and not as something below a
// player.
std::string LevelMeaning(uint32_t level) {
  return level >= data::kModeratorLevel ? "a moderator"
         : level == data::kPlayerLevel  ? "a player"
                                        : "no rights";
}

// A level or score: 32 bits, written back as a signed number.
void JudgeWord(const char* field, const Number& number, const std::string& where,
               const std::function<void(const UsersFinding&)>& add) {
  // Keeps the low 32 bits: 4294967297 is held as 1.
  const uint32_t held = uint32_t(number.value);
  const std::string name = std::string(field) + " " + number.text;
  // A negative number may reach 2147483648 in magnitude, one more than the largest positive int32,
  // and a positive one the whole unsigned range.
  if (number.overflows || number.magnitude > (number.negative ? kInt32Max + 1 : UINT32_MAX)) {
    const std::string written =
        int32_t(held) < 0 ? " and written back as " + std::to_string(int32_t(held)) : "";
    add({where, name + " is out of range: read as " + std::to_string(held) + written, true});
  } else if (!number.negative && number.magnitude > kInt32Max) {
    // 3000000000 is read whole but comes back as -1294967296, so a rewrite changes the line.
    add({where, name + " is written back as " + std::to_string(int32_t(held)), true});
  } else if (number.negative && number.magnitude > 0) {
    // -5 is held as 4294967291 yet written back as -5, so a rewrite keeps it. -0 gets no finding.
    const std::string meaning = std::string(field) == "level"
                                    ? LevelMeaning(held)
                                    : "ranked above every score that is not negative";
    add({where, name + " is read as " + std::to_string(held) + ": " + meaning, false});
  }
}

// The time keeps all 64 bits and stays unsigned when written, so unlike a level or score a
// negative one does not survive a rewrite. Wrapped values are caught first and get no second
// finding about the calendar.
void JudgeTime(const Number& number, const std::string& where,
               const std::function<void(const UsersFinding&)>& add) {
  if (number.overflows || (number.negative && number.magnitude > 0)) {
    add({where,
         "time of the last answer " + number.text + " is read as " + std::to_string(number.value) +
             " and written back so",
         true});
  } else if (!IsCalendarTime(number.value)) {
    add({where,
         "time of the last answer " + number.text + " is after 9999-12-31 (" +
             UtcDateText(number.value) + "): the JSON board writes it as null",
         false});
  }
}

}  // namespace

void UsersChecker::Piece(const char* piece, size_t length) {
  // A line feed passed over below must still end the line, so this is settled from the piece
  // itself.
  const bool lineEnds = length > 0 && piece[length - 1] == '\n';
  // The line feed of a line of exactly 127 characters comes as a piece of
  // its own, which the plug-in passes over.
  if (!(!pieces_.empty() && length == 1 && lineEnds)) pieces_.emplace_back(piece, length);
  if (lineEnds) JudgeLine();
}

void UsersChecker::Finish() {
  // After a final line feed nothing is pending, and no empty extra line is judged.
  if (!pieces_.empty()) JudgeLine();
}

void UsersChecker::JudgeLine() {
  const bool cut = pieces_.size() > 1;
  if (cut)
    Add("line " + std::to_string(number_),
        "line longer than " + std::to_string(data::kUsersPieceSize - 1) + " characters: read as " +
            std::to_string(pieces_.size()) + " lines",
        true);
  // Each piece is judged as a line of its own, so the tail of a long line has its first word taken
  // as a name.
  for (size_t at = 0; at < pieces_.size(); ++at)
    JudgePiece(pieces_[at], PieceName(number_, at, cut));
  // Only now, as all pieces of a line share its number.
  pieces_.clear();
  ++number_;
}

// Returns early where the plug-in skips the line, so a skipped name never enters seen_ and cannot
// be reported as a duplicate.
void UsersChecker::JudgePiece(const std::string& piece, const std::string& where) {
  const size_t nul = piece.find('\0');
  if (nul != std::string::npos)
    Add(where,
        "NUL byte at character " + std::to_string(nul + 1) +
            ": the plug-in reads the line only up to it",
        true);
  // Without a NUL, nul is npos and this takes the whole piece.
  const std::string line = piece.substr(0, nul);
  size_t at = 0;
  while (at < line.size() && IsSpace(line[at])) ++at;
  const size_t nameStart = at;
  while (at < line.size() && !IsSpace(line[at])) ++at;
  const std::string name = line.substr(nameStart, at - nameStart);
  // A blank line passes without a finding, unless a NUL cut it short.
  if (name.empty()) {
    if (nul != std::string::npos) Add(where, "no name before it: line skipped", true);
    return;
  }
  if (name.size() > size_t(data::kNameMax))
    return Add(where,
               "name of " + std::to_string(name.size()) + " characters (at most " +
                   std::to_string(data::kNameMax) + "): line skipped",
               true);
  if (!data::IsStorableName(name.c_str()))
    return Add(where, "name " + Quoted(name) + " holds a control character: line skipped", true);
  if (name.find(kUtf8Mark) != std::string::npos)
    Add(where,
        "name " + Quoted(name) +
            " holds a byte-order mark (was another file pasted in here?): the plug-in takes it "
            "as a player of its own",
        false);

  static const char* const kFields[] = {"level", "score", "time of the last answer"};
  Number numbers[3];
  // Fields go by position, so the first that fails leaves the later ones missing too: "Ann 5"
  // gives found = 1 and "no score or time of the last answer".
  size_t found = 0;
  while (found < 3 && ScanNumber(line, &at, &numbers[found])) ++found;
  if (found > 0) JudgeWord("level", numbers[0], where, found_);
  if (found > 1) JudgeWord("score", numbers[1], where, found_);
  if (found > 2) JudgeTime(numbers[2], where, found_);
  if (found < 3) {
    std::string missing = kFields[found];
    for (size_t field = found + 1; field < 3; ++field)
      missing += (field == 2 ? " or " : ", ") + std::string(kFields[field]);
    Add(where, "no " + missing + ": read as 0", true);
  }
  while (at < line.size() && IsSpace(line[at])) ++at;
  size_t end = line.size();
  while (end > at && IsSpace(line[end - 1])) --end;
  // Covers both text after the third number and text that stopped the scan: in "Ann 1 x5 7" it is
  // "x5 7".
  if (end > at) Add(where, Quoted(line.data() + at, end - at) + " is ignored", true);

  // try_emplace keeps the first entry, so a third spelling is also reported against the first
  // line.
  const auto [seen, isNew] = seen_.try_emplace(bnet::AccountKey(name), Seen{where, name});
  if (!isNew)
    Add(where,
        "name " + Quoted(name) + " is " + Quoted(seen->second.name) + " of " + seen->second.where +
            " ignoring case: the plug-in takes them as one player",
        false);
}
