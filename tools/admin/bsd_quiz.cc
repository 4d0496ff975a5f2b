#include "bsd_quiz.h"

#include <string.h>

#include <filesystem>

#include "bsd_phrasings.h"
#include "import_formats.h"
#include "import_sink.h"
#include "line_reader.h"

namespace {

// Reads the pattern up to `close` (or to its end when `close` is NUL) and
// appends the chosen form to `kept`; the rest is read and checked.
bool ExpandUntil(const std::string& pattern, PatternForm form, size_t* at, char close,
                 std::string* kept, std::string* error) {
  std::string passedOver;
  std::string* into = kept;
  while (*at < pattern.size()) {
    const char c = pattern[(*at)++];
    if (c == close) return true;
    if (c == '|') {
      into = &passedOver;
    } else if (c == '{' || c == '[') {
      std::string* part = c == '{' && form == PatternForm::kShortest ? &passedOver : into;
      if (!ExpandUntil(pattern, form, at, c == '{' ? '}' : ']', part, error)) return false;
    } else if (c == '}' || c == ']') {
      *error = std::string("'") + c + "' without '" + (c == '}' ? '{' : '[') + "'";
      return false;
    } else if (c == '\\') {
      if (*at == pattern.size()) break;
      *into += pattern[(*at)++];
    } else {
      *into += c;
    }
  }
  if (close == '\0') return true;
  *error = std::string("'") + (close == '}' ? '{' : '[') + "' without '" + close + "'";
  return false;
}

// Accented letters by accent: each ASCII letter followed by its accented
// form in UTF-8.
struct Accent {
  const char* mark;
  const char* letters;
};

const Accent kAccents[] = {
    {"'", "AÁEÉIÍOÓUÚYÝCĆNŃSŚZŹaáeéiíoóuúyýcćnńsśzź"},
    {"`", "AÀEÈIÌOÒUÙaàeèiìoòuù"},
    {"^", "AÂEÊIÎOÔUÛaâeêiîoôuû"},
    {"~", "AÃNÑOÕaãnñoõ"},
    {"\"", "AÄEËIÏOÖUÜaäeëiïoöuüyÿ"},
    {",", "CÇSŞcçsş"},
    {"\xC2\xB0", "AÅUŮaåuů"},
    {"/", "OØLŁoølł"},
};

// The next character of UTF-8 text (a lead byte and its continuation bytes).
std::string NextCharacter(const std::string& text, size_t* at) {
  const size_t start = (*at)++;
  while (*at < text.size() && (static_cast<unsigned char>(text[*at]) & 0xC0) == 0x80) ++*at;
  return text.substr(start, *at - start);
}

bool IsAsciiLetter(const std::string& c) {
  return c.size() == 1 && ((c[0] >= 'a' && c[0] <= 'z') || (c[0] >= 'A' && c[0] <= 'Z'));
}

// What an overstruck pair stands for: an accent and a letter make the
// accented letter, or the letter alone; otherwise the later one shows.
std::string Overstruck(const std::string& under, const std::string& over) {
  const bool letterUnder = IsAsciiLetter(under);
  if (letterUnder == IsAsciiLetter(over)) return over;
  const std::string& letter = letterUnder ? under : over;
  const std::string& mark = letterUnder ? over : under;
  for (const Accent& accent : kAccents) {
    if (mark != accent.mark) continue;
    for (size_t at = 0; accent.letters[at];) {
      const std::string plain = NextCharacter(accent.letters, &at);
      const std::string accented = NextCharacter(accent.letters, &at);
      if (plain == letter) return accented;
    }
  }
  return letter;
}

struct Category {
  std::string where;  // its index line
  std::string name;   // its data file's name
  std::string dataFile;
  std::vector<std::string> columnNames;  // the first names the entries
};

// The data file named in the index. A relative name is taken from the
// index's folder, and so is an absolute one that does not exist, by its
// file name: a copy of the files kept elsewhere still reads.
std::string DataFilePath(const std::string& indexPath, const std::string& named) {
  const std::filesystem::path path(named), folder = std::filesystem::path(indexPath).parent_path();
  if (path.is_relative()) return (folder / path).string();
  std::error_code error;
  return std::filesystem::exists(path, error) ? named : (folder / path.filename()).string();
}

// A column name written as a command-line word: "area-code" is "area code".
std::string SpokenName(std::string name) {
  for (char& c : name)
    if (c == '-') c = ' ';
  return name;
}

bool ReadIndex(const std::string& indexPath, std::vector<Category>* categories, ImportSink& sink,
               std::ostream& err) {
  LineReader lines(true);
  if (!OpenLines(lines, indexPath, sink, err)) return false;
  std::string line;
  while (NextFittingLine(lines, sink, "index", &line)) {
    if (line.empty()) continue;
    const std::string where = SourceLine("index", lines.number());
    const std::vector<std::string> columns = SplitColumns(line);
    if (columns.size() < 3) {
      sink.Drop(where, "needs a data file and two column names");
      continue;
    }
    const std::string path = DataFilePath(indexPath, columns[0]);
    Category category{where, std::filesystem::path(path).filename().string(), path, {}};
    std::string name, error;
    for (size_t at = 1; at < columns.size() && error.empty(); ++at)
      if (ExpandPattern(columns[at], PatternForm::kFullest, &name, &error))
        category.columnNames.push_back(SpokenName(name));
    if (!error.empty())
      sink.Drop(where, error);
    else
      categories->push_back(category);
  }
  return lines.Close(err);
}

// The phrasing of each column (null for the entries' own and for those
// without one); the columns without one are reported.
std::vector<const char*> Phrasings(const Category& category, ImportSink& sink) {
  std::vector<const char*> phrasings(category.columnNames.size(), nullptr);
  std::string unphrased;
  for (size_t at = 1; at < phrasings.size(); ++at) {
    phrasings[at] = FindPhrasing(category.name, category.columnNames[at]);
    if (!phrasings[at]) unphrased += (unphrased.empty() ? "" : ", ") + category.columnNames[at];
  }
  if (!unphrased.empty())
    sink.Skip(category.where, "no phrasing for " + category.name + ": " + unphrased);
  return phrasings;
}

bool ReadCategory(const Category& category, ImportSink& sink, std::ostream& err) {
  const std::vector<const char*> phrasings = Phrasings(category, sink);
  bool phrased = false;
  for (const char* phrasing : phrasings) phrased = phrased || phrasing;
  if (!phrased) return true;
  LineReader lines(true);
  if (!OpenLines(lines, category.dataFile, sink, err)) return false;
  std::string line, entry, answer, error;
  while (NextFittingLine(lines, sink, category.name, &line)) {
    if (line.empty()) continue;
    const std::string where = SourceLine(category.name, lines.number());
    const std::vector<std::string> columns = SplitColumns(line);
    if (!ExpandPattern(columns[0], PatternForm::kFullest, &entry, &error)) {
      sink.Drop(where, error);
      continue;
    }
    entry = TrimBlanks(DecodeOverstrikes(entry));
    if (entry.empty()) {
      sink.Drop(where, "first column is empty");
      continue;
    }
    for (size_t at = 1; at < phrasings.size(); ++at) {
      if (!phrasings[at]) continue;
      const std::string question = Phrase(phrasings[at], entry);
      if (at >= columns.size())
        sink.Add(where, question, "");
      else if (ExpandPattern(columns[at], PatternForm::kShortest, &answer, &error))
        sink.Add(where, question, DecodeOverstrikes(answer));
      else
        sink.Drop(where, error);
    }
  }
  return lines.Close(err);
}

}  // namespace

std::vector<std::string> SplitColumns(const std::string& line) {
  std::vector<std::string> columns(1);
  for (size_t at = 0; at < line.size(); ++at) {
    if (line[at] == ':') {
      columns.emplace_back();
      continue;
    }
    columns.back() += line[at];
    if (line[at] == '\\' && at + 1 < line.size()) columns.back() += line[++at];
  }
  return columns;
}

bool ExpandPattern(const std::string& pattern, PatternForm form, std::string* text,
                   std::string* error) {
  text->clear();
  size_t at = 0;
  return ExpandUntil(pattern, form, &at, '\0', text, error);
}

std::string DecodeOverstrikes(const std::string& text) {
  std::vector<std::string> characters;
  for (size_t at = 0; at < text.size();) {
    std::string c = NextCharacter(text, &at);
    if (c != "\b") {
      characters.push_back(c);
    } else if (at < text.size()) {
      const std::string over = NextCharacter(text, &at);
      if (characters.empty())
        characters.push_back(over);
      else
        characters.back() = Overstruck(characters.back(), over);
    }
  }
  std::string decoded;
  for (const std::string& c : characters) decoded += c;
  return decoded;
}

bool ReadBsdQuiz(const std::string& indexPath, ImportSink& sink, std::ostream& err) {
  std::vector<Category> categories;
  if (!ReadIndex(indexPath, &categories, sink, err)) return false;
  for (const Category& category : categories)
    if (!ReadCategory(category, sink, err)) return false;
  return true;
}
