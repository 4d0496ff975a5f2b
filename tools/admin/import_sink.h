// Where the importers put what they find. An answer with letters outside
// ASCII is transliterated first. Each question is then judged as the
// plug-in's loader and check-questions judge it: one that would be skipped
// or play badly goes to the report with the reason, one that plays loosely
// (a number for an answer) is kept and reported, so the imported file
// re-checks with no line skipped and only those warnings. A question that a
// stock server's quota sends in parts is kept and counted.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "line_reader.h"
#include "question_judge.h"

class ImportSink {
 public:
  explicit ImportSink(std::ostream& report) : report_(report) {}

  // `where` names the source of the question in the report ("line 12").
  // Blanks around both texts are dropped first.
  void Add(const std::string& where, std::string question, std::string answer);
  void Drop(const std::string& where, const std::string& reason);
  // A part of the input the importer passes over on purpose.
  void Skip(const std::string& where, const std::string& reason) {
    report_ << where << ": skipped: " << reason << "\n";
  }
  // Every file the import reads, so that none is written over by mistake.
  void NoteInput(const std::string& path) { inputs_.push_back(path); }

  // The kept questions as "question*answer" lines with CR LF ends.
  const std::string& text() const { return text_; }
  int kept() const { return kept_; }
  int dropped() const { return dropped_; }
  int warnings() const { return warnings_; }
  int inParts() const { return inParts_; }
  const std::vector<std::string>& inputs() const { return inputs_; }

 private:
  std::ostream& report_;
  QuestionJudge judge_;
  std::string text_;
  std::vector<std::string> inputs_;
  int kept_ = 0, dropped_ = 0, warnings_ = 0, inParts_ = 0;
};

// The text without the blanks and tabs at its ends.
std::string TrimBlanks(const std::string& text);

// "line 12", or "africa line 12" for a file of several.
std::string SourceLine(const std::string& file, long number);

// Opens an importer's input, noted in the sink.
bool OpenLines(LineReader& lines, const std::string& path, ImportSink& sink, std::ostream& err);

// The next line of an importer's input that fits the line bound; each
// longer one goes to the report. False at the end of the file.
bool NextFittingLine(LineReader& lines, ImportSink& sink, const std::string& file,
                     std::string* line);
