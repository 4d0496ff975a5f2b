#include "bsd_quiz.h"

#include <filesystem>

#include "import_formats.h"
#include "import_sink.h"
#include "line_reader.h"

namespace {

// Reads the pattern up to `close` (or to its end when `close` is NUL) and
// appends the first alternative to `kept`; the others are read and checked.
bool ExpandUntil(const std::string& pattern, size_t* at, char close, std::string* kept,
                 std::string* error) {
  std::string passedOver;
  std::string* into = kept;
  while (*at < pattern.size()) {
    const char c = pattern[(*at)++];
    if (c == close) return true;
    if (c == '|') {
      into = &passedOver;
    } else if (c == '{' || c == '[') {
      if (!ExpandUntil(pattern, at, c == '{' ? '}' : ']', into, error)) return false;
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

// The files write an accent by overstriking: ' BS e is an e with an acute
// accent. The letter alone is what players can type.
std::string WithoutOverstrikes(const std::string& text) {
  std::string plain;
  for (const char c : text) {
    if (c != '\b')
      plain += c;
    else if (!plain.empty())
      plain.pop_back();
  }
  return plain;
}

struct Subject {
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

bool ReadIndex(const std::string& indexPath, std::vector<Subject>* subjects, ImportSink& sink,
               std::ostream& err) {
  LineReader lines(true);
  if (!lines.Open(indexPath, err)) return false;
  std::string line;
  while (NextFittingLine(lines, sink, "index", &line)) {
    if (line.empty()) continue;
    const std::string where = SourceLine("index", lines.number());
    const std::vector<std::string> columns = SplitColumns(line);
    if (columns.size() < 3) {
      sink.Drop(where, "needs a data file and two column names");
      continue;
    }
    Subject subject{DataFilePath(indexPath, columns[0]), {}};
    std::string name, error;
    for (size_t at = 1; at < columns.size() && error.empty(); ++at)
      if (ExpandPattern(columns[at], &name, &error))
        subject.columnNames.push_back(SpokenName(name));
    if (!error.empty())
      sink.Drop(where, error);
    else
      subjects->push_back(subject);
  }
  return lines.Close(err);
}

bool ReadSubject(const Subject& subject, ImportSink& sink, std::ostream& err) {
  LineReader lines(true);
  if (!lines.Open(subject.dataFile, err)) return false;
  const std::string file = std::filesystem::path(subject.dataFile).filename().string();
  std::string line, entry, answer, error;
  while (NextFittingLine(lines, sink, file, &line)) {
    if (line.empty()) continue;
    const std::string where = SourceLine(file, lines.number());
    const std::vector<std::string> columns = SplitColumns(line);
    if (!ExpandPattern(columns[0], &entry, &error)) {
      sink.Drop(where, error);
      continue;
    }
    entry = TrimBlanks(WithoutOverstrikes(entry));
    if (entry.empty()) {
      sink.Drop(where, "first column is empty");
      continue;
    }
    for (size_t at = 1; at < subject.columnNames.size(); ++at) {
      const std::string question = "What is the " + subject.columnNames[at] + " of " + entry + "?";
      if (at >= columns.size())
        sink.Add(where, question, "");
      else if (ExpandPattern(columns[at], &answer, &error))
        sink.Add(where, question, WithoutOverstrikes(answer));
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

bool ExpandPattern(const std::string& pattern, std::string* text, std::string* error) {
  text->clear();
  size_t at = 0;
  return ExpandUntil(pattern, &at, '\0', text, error);
}

bool ReadBsdQuiz(const std::string& indexPath, ImportSink& sink, std::ostream& err) {
  std::vector<Subject> subjects;
  if (!ReadIndex(indexPath, &subjects, sink, err)) return false;
  for (const Subject& subject : subjects)
    if (!ReadSubject(subject, sink, err)) return false;
  return true;
}
