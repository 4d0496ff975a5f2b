// Where the importers put what they find. Each question is judged as the
// plug-in's loader and check-questions judge it, and kept only when it
// checks clean; everything else goes to the report with the reason, so the
// imported file always re-checks clean.
#pragma once

#include <ostream>
#include <string>

#include "line_reader.h"
#include "question_judge.h"

class ImportSink {
 public:
  explicit ImportSink(std::ostream& report) : report_(report) {}

  // `where` names the source of the question in the report ("line 12").
  // Blanks around both texts are dropped first.
  void Add(const std::string& where, std::string question, std::string answer);
  void Drop(const std::string& where, const std::string& reason);

  // The kept questions as "question*answer" lines with CR LF ends.
  const std::string& text() const { return text_; }
  int kept() const { return kept_; }
  int dropped() const { return dropped_; }

 private:
  std::ostream& report_;
  QuestionJudge judge_;
  std::string text_;
  int kept_ = 0, dropped_ = 0;
};

// The text without the blanks and tabs at its ends.
std::string TrimBlanks(const std::string& text);

// "line 12", or "africa line 12" for a file of several.
std::string SourceLine(const std::string& file, long number);

// The next line of an importer's input that fits the line bound; each
// longer one goes to the report. False at the end of the file.
bool NextFittingLine(LineReader& lines, ImportSink& sink, const std::string& file,
                     std::string* line);
