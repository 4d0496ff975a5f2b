/*
 * Replays how the plug-in reads a configuration file and says what each line does. CheckConfig
 * feeds the pieces in file order to ConfigJudge::Piece, which deals with long lines, NUL bytes and
 * stray CRs and hands the part the plug-in sees to Line. Line picks Name or Trigger by the key,
 * and these store the setting in verdict_, so the last line for a key wins. Finish must follow the
 * last piece, because it tests the name that is left and can add to the findings that set the exit
 * status.
 */
#include "check_config.h"

#include <filesystem>
#include <memory>

#include "2_data/text.h"
#include "admin_files.h"
#include "exit_status.h"
#include "shown_text.h"
#include "visible_text.h"

namespace {

// The plug-in reads quizlark.cfg in pieces of at most 1023 characters.
constexpr size_t kConfigPieceSize = 1024;
// The longest account name Battle.net servers take.
constexpr size_t kAccountNameMax = 15;

// Arrays, not pointers, so that sizeof gives the length: sizeof kName - 1 is 5, the offset of the
// value in "name=Bot".
const char kName[] = "name=", kTrigger[] = "trigger=", kRelated[] = "related=";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text without blanks, tabs or byte-order marks at its ends.
std::string Trimmed(std::string text) {
  const size_t mark = kUtf8Mark.size();
  // Each pass takes one blank or mark off one end. The loop starts over because that can uncover
  // another, as with a blank, a mark and a blank in a row.
  for (;;) {
    if (!text.empty() && IsBlank(text.front()))
      text.erase(0, 1);
    else if (!text.empty() && IsBlank(text.back()))
      text.pop_back();
    else if (text.compare(0, mark, kUtf8Mark) == 0)
      text.erase(0, mark);
    else if (text.size() >= mark && text.compare(text.size() - mark, mark, kUtf8Mark) == 0)
      text.resize(text.size() - mark);
    else
      return text;
  }
}

// A name an account can have: what a Battle.net server takes when the
// account is created.
bool IsAccountName(const std::string& name) {
  if (name.empty() || name.size() > kAccountNameMax) return false;
  // The cast keeps bytes from 128 up positive, so the test for control characters does not catch
  // them: a UTF-8 letter passes here.
  for (const char c : name)
    if (static_cast<unsigned char>(c) <= ' ' || c == 127 || c == ',' || c == '*') return false;
  return true;
}

// A trigger character in words: '!', a blank, or its escape.
std::string CharacterText(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  if (c == ' ') return "a blank";
  if (byte > ' ' && byte < 127) return std::string("'") + c + "'";
  return terminal::VisibleText(std::string(1, c));
}

std::string OfLine(long line) { return line ? " of line " + std::to_string(line) : ""; }

}  // namespace

void ConfigJudge::Finding(const std::string& where, const std::string& text) {
  out_ << where << ": " << text << "\n";
  ++findings_;
}

// number_ moves on at a line feed and piece_ counts the pieces since then, so piece_ above 0 means
// an overlong line: 1500 characters come as 1023 and then 477, and the second piece is reported,
// then judged as a line.
void ConfigJudge::Piece(const data::PieceView& piece) {
  const std::string where = PieceName(number_, piece_, piece_ > 0);
  if (piece_ > 0)
    Finding(where, "line longer than " + std::to_string(kConfigPieceSize - 1) +
                       " characters: the plug-in reads the rest as a line of its own");
  if (piece.textLength < piece.length)
    Finding(where, "NUL byte at character " + std::to_string(piece.textLength + 1) +
                       ": the plug-in reads the line only up to it");
  const std::string text(piece.text, piece.textLength);
  const size_t cr = text.find('\r');
  const std::string line = text.substr(0, cr);
  if (cr != std::string::npos) {
    const std::string rest = text.substr(cr + 1);
    // Text behind the first CR is lost to the plug-in, which makes a finding: "name=A", CR,
    // "trigger=!" leaves just the name. When nothing but further CRs follows, no text is lost, so
    // the line gets a note that does not count.
    if (rest.find_first_not_of('\r') != std::string::npos)
      Finding(where, Quoted(line) +
                         " ends in CR alone (a file of an old Mac editor?): the plug-in reads only "
                         "up to the first CR of a line and ignores " +
                         Quoted(rest) + "; end each line with CR LF or LF");
    else if (piece.lineFeed)
      out_ << where
           << ": note: the line ends in CR CR LF (was the file converted twice?); the plug-in "
              "reads it as it should\n";
  }
  Line(line, where);
  if (piece.lineFeed) {
    ++number_;
    piece_ = 0;
  } else {
    ++piece_;
  }
}

void ConfigJudge::Line(const std::string& line, const std::string& where) {
  // This test looks past leading blanks, but the keys below are compared from the first character,
  // so " name=Bot" fails there and is handled further down.
  const size_t first = line.find_first_not_of(" \t");
  // Blank lines and comments match no key, as they are meant to.
  if (first == std::string::npos || line[first] == '#') return;
  if (data::StartsWithIgnoreCase(line.c_str(), kName)) return Name(line, where);
  if (data::StartsWithIgnoreCase(line.c_str(), kTrigger)) return Trigger(line, where);
  if (data::StartsWithIgnoreCase(line.c_str(), kRelated)) {
    out_ << where << ": related= is accepted and has no effect\n";
    return;
  }
  // What the line was meant to be: a key and a value, around '=' or a blank.
  const std::string trimmed = Trimmed(line);
  // With an '=' the raw line is split there. Without one, the trimmed line is split at its first
  // blank, so "name Bot" gives the key "name" and the value "Bot". split is an index into the
  // string that whole refers to, and the two must not be mixed.
  const size_t equals = line.find('=');
  const size_t split = equals != std::string::npos ? equals : trimmed.find_first_of(" \t");
  const std::string& whole = equals != std::string::npos ? line : trimmed;
  const std::string key = Trimmed(whole.substr(0, split));
  // npos is tested first because split + 1 would wrap to 0 and make the whole line the value.
  const std::string value = split == std::string::npos ? "" : Trimmed(whole.substr(split + 1));
  // A line with a proper key has returned above, so a key that matches once trimmed was spoilt by
  // blanks, a mark or a missing '=': "name = Bot" gets the advice "name=Bot".
  if (data::EqualsIgnoreCase(key.c_str(), "name") ||
      data::EqualsIgnoreCase(key.c_str(), "trigger")) {
    const bool isName = data::EqualsIgnoreCase(key.c_str(), "name");
    return Finding(where, Quoted(line) +
                              (isName ? " is read as no name" : " is read as no trigger") +
                              "; write " + Quoted((isName ? kName : kTrigger) + value));
  }
  if (data::EqualsIgnoreCase(key.c_str(), "related")) {
    out_ << where << ": " << Quoted(line) << " is ignored, as related= would be\n";
    return;
  }
  if (equals == std::string::npos)
    return Finding(where, Quoted(line) +
                              " is not a setting (no '='): ignored; a comment begins "
                              "with '#'");
  if (key.empty()) return Finding(where, Quoted(line) + " has no key before the '=': ignored");
  Finding(where, "unknown key " + Quoted(key) +
                     ": the plug-in knows name=, trigger= and related=, and ignores this line");
}

void ConfigJudge::Name(const std::string& line, const std::string& where) {
  const std::string value = line.substr(sizeof kName - 1);
  const std::string before = verdict_.config.configName;
  const long beforeLine = verdict_.nameLine;
  // The plug-in's own copy: at most kConfigNameMax characters.
  data::CopyText(verdict_.config.configName, data::kConfigNameMax + 1, value.c_str());
  verdict_.nameLine = number_;
  const std::string kept = verdict_.config.configName;
  // The name is stored by now, and a finding does not undo it. Each test returns, so a line gets
  // one finding here at most: blanks first, then length, then what an account name allows.
  if (Trimmed(value) != value)
    return Finding(where, Quoted(line) + " is read as the name " + Quoted(kept) +
                              ", blanks included; write " + Quoted(kName + Trimmed(value)));
  if (value.size() > kept.size())
    return Finding(where, "the name has " + std::to_string(value.size()) +
                              " characters, and the plug-in keeps the first " +
                              std::to_string(data::kConfigNameMax) + ": " + Quoted(kept));
  // An empty name is no finding here, since a later line may still set one; Finish counts it if
  // none does.
  if (!kept.empty() && !IsAccountName(kept))
    return Finding(where, "the name " + Quoted(kept) +
                              " is one no account can have: an account name has 1 to " +
                              std::to_string(kAccountNameMax) +
                              " characters, none of them a blank, a control character, ',' or '*'");
  const std::string replaced =
      beforeLine ? " (in place of " + Quoted(before) + OfLine(beforeLine) + ")" : "";
  if (kept.empty())
    out_ << where << ": \"name=\" empties the name" << replaced << "\n";
  else
    out_ << where << ": the name is " << Quoted(kept) << replaced << "\n";
}

void ConfigJudge::Trigger(const std::string& line, const std::string& where) {
  const std::string value = line.substr(sizeof kTrigger - 1);
  const char before = verdict_.config.triggerChar;
  const long beforeLine = verdict_.triggerLine;
  const char trigger = value.empty() ? '\0' : value[0];
  verdict_.config.triggerChar = trigger;
  verdict_.triggerLine = number_;
  const unsigned char byte = static_cast<unsigned char>(trigger);
  const std::string setting = Quoted(line);
  if (value.empty())
    return Finding(where,
                   "\"trigger=\" leaves no trigger character: no player command is "
                   "recognised");
  // For " !" the trigger is the blank and the advice is "trigger=!"; for blanks alone there is no
  // character to advise.
  if (Trimmed(value) != value)
    return Finding(
        where, setting + " is read as the trigger " + CharacterText(trigger) +
                   (Trimmed(value).empty() ? "" : "; write " + Quoted(kTrigger + Trimmed(value))));
  // Tested before the length, so that a letter of several UTF-8 bytes, whose first byte is above
  // 127, is reported as one players cannot type and not as a value with extra characters.
  if (byte < ' ' || byte >= 127)
    return Finding(where, setting + " is read as the trigger " + CharacterText(trigger) +
                              ", which players cannot type at the start of a line");
  if (value.size() > 1)
    return Finding(where, setting + " is read as the trigger " + CharacterText(trigger) +
                              ": only the first character counts");
  if (trigger == '/')
    return Finding(where,
                   "the trigger '/' begins the chat client's own commands: no player can "
                   "send a line that begins with it");
  out_ << where << ": player commands begin with " << CharacterText(trigger)
       << (beforeLine ? " (in place of " + CharacterText(before) + OfLine(beforeLine) + ")" : "")
       << "\n";
}

const ConfigVerdict& ConfigJudge::Finish() {
  if (verdict_.config.configName[0] == '\0') {
    out_ << "no name: phrase-triggered games and random starts never begin; write name= and the "
            "bot's account\n";
    // Counted here because the message concerns no single line and so does not go through Finding.
    ++findings_;
  }
  return verdict_;
}

int CheckConfig(const std::string& path, std::ostream& out, std::ostream& err) {
  auto reader = std::make_unique<data::PieceReader>();
  if (!OpenInput(reader.get(), path, err)) return kExitFile;
  // A note, not a finding: a file under another name can still end with kExitOk.
  if (std::filesystem::path(path).filename() != data::kConfigFile)
    out << "note: the plug-in reads its settings only from a file named " << data::kConfigFile
        << " in its folder\n";
  out << ByteOrderNote(*reader);
  ConfigJudge judge(out);
  for (data::PieceView piece; data::NextPieceView(reader.get(), kConfigPieceSize, &piece);)
    judge.Piece(piece);
  // When this fails, the messages for the lines are already on `out`, but no count or summary
  // follows.
  if (!CloseInput(reader.get(), path, err)) return kExitFile;
  const ConfigVerdict& verdict = judge.Finish();
  const data::Config& config = verdict.config;
  out << judge.findings() << (judge.findings() == 1 ? " finding\n" : " findings\n");
  out << "The plug-in uses "
      << (config.configName[0] ? "the name " + Quoted(config.configName) : "no name") << "; "
      << (config.triggerChar ? "player commands begin with " + CharacterText(config.triggerChar)
                             : "no player command is recognised")
      << "\n";
  return judge.findings() ? kExitFindings : kExitOk;
}
