/*
 * Collects the questions of an import as text ready to write, and reports each one it drops.
 * Readers get their lines through the helpers here and pass each pair to Add, which trims,
 * transliterates, judges and only then appends. A question counts as kept or as dropped, never
 * both.
 */
#include "import_sink.h"

#include "ascii_form.h"
#include "shown_text.h"

std::string TrimBlanks(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

std::string SourceLine(const std::string& file, long number) {
  return (file.empty() ? "line " : Shown(file) + " line ") + std::to_string(number);
}

bool OpenLines(LineReader& lines, const std::string& path, ImportSink& sink, std::ostream& err) {
  sink.NoteInput(path);
  return lines.Open(path, err);
}

// Lines that are too long count as dropped and the loop moves on, so callers see only lines that
// fit.
bool NextFittingLine(LineReader& lines, ImportSink& sink, const std::string& file,
                     std::string* line) {
  for (;;) {
    switch (lines.Next(line)) {
      case LineStatus::kLine:
        return true;
      case LineStatus::kTooLong:
        sink.Drop(SourceLine(file, lines.number()),
                  "line longer than " + std::to_string(kImportLineMax) + " characters");
        break;
      case LineStatus::kEnd:
        return false;
    }
  }
}

void ImportSink::Drop(const std::string& where, const std::string& reason) {
  report_ << where << ": dropped: " << reason << "\n";
  ++dropped_;
}

void ImportSink::Add(const std::string& where, std::string question, std::string answer) {
  question = TrimBlanks(question);
  answer = TrimBlanks(answer);
  // The first star ends the question in the written line, so one inside it would shift the rest
  // into the answer.
  if (question.find('*') != std::string::npos) return Drop(where, "question contains '*'");
  // The cast lets bytes from 128 up through where char is signed. A tab inside either text is
  // refused.
  for (const char c : question + answer)
    if (static_cast<unsigned char>(c) < ' ' || c == 127)
      return Drop(where, "text contains the control character " + Quoted(&c, 1));
  std::string ascii;
  if (AsciiForm(answer, &ascii) && ascii != answer) {
    report_ << where << ": answer " << Quoted(answer) << " written as " << Quoted(ascii) << "\n";
    answer = ascii;
  }
  // Built after transliteration, so the judge sees exactly what is written apart from the line
  // end.
  const std::string line = question + "*" + answer;
  const PieceFindings findings = judge_.Judge(line.c_str(), line.size(), where);
  if (!findings.accepted) return Drop(where, findings.skipReason);
  // Only the first warning is given as the reason, though there may be more.
  if (!findings.warnings.empty()) return Drop(where, findings.warnings.front());
  for (const std::string& caution : findings.cautions)
    report_ << where << ": warning: " << caution << "\n";
  for (const GiveAwayFinding& finding : findings.giveAways)
    report_ << where << ": warning: " << finding.text << "\n";
  warnings_ += int(findings.cautions.size() + findings.giveAways.size());
  inParts_ += !findings.inParts.empty();
  text_ += line + "\r\n";
  ++kept_;
}
