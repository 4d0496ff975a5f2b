/*
 * Reads CSV, star and block files line by line and passes what it finds to an ImportSink. The
 * readers share one shape: OpenLines notes the input and opens it, NextFittingLine supplies the
 * lines, each question or drop is reported under its source line, and the result of Close is
 * returned. They only find where the texts begin and end; trimming, transliteration and judging
 * are left to ImportSink::Add.
 */
#include "import_formats.h"

#include <vector>

#include "2_data/text.h"
#include "line_reader.h"

namespace {

// Splits a CSV record into its fields; false while a quoted field is still
// open at the end (it goes on in the next line).
bool SplitCsv(const std::string& record, std::vector<std::string>* fields) {
  // Starts over on each call, so the caller can split a record again after lengthening it. The
  // record a,"b ""c"", d" gives the two fields a and b "c", d.
  fields->assign(1, "");
  bool quoted = false, fieldStarted = false;
  for (size_t at = 0; at < record.size(); ++at) {
    const char c = record[at];
    std::string& field = fields->back();
    if (quoted) {
      if (c != '"')
        field += c;
      else if (at + 1 < record.size() && record[at + 1] == '"')
        field += record[++at];
      else
        quoted = false;
    } else if (c == ',') {
      fields->emplace_back();
      fieldStarted = false;
      // Skips the assignment below, so a quote right after the comma still opens a quoted field. A
      // quote later in a field, as in 5" nail, is kept as text.
      continue;
    } else if (c == '"' && !fieldStarted) {
      quoted = true;
    } else {
      field += c;
    }
    fieldStarted = true;
  }
  return !quoted;
}

bool IsHeader(const std::vector<std::string>& fields) {
  return fields.size() >= 2 && data::EqualsIgnoreCase(fields[0].c_str(), "question") &&
         data::EqualsIgnoreCase(fields[1].c_str(), "answer");
}

bool IsBlankLine(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

struct Block {
  long firstLine = 0;  // 0: no block under way
  bool hasQuestion = false, hasAnswer = false;
  std::string question, answer;
};

// Runs at a blank line, at a second question and at the end of the file. It does nothing when no
// block is under way, so several blank lines in a row are harmless, and it clears the block so
// that nothing carries over into the next.
void FinishBlock(Block* block, ImportSink& sink) {
  if (block->firstLine == 0) return;
  const std::string where = SourceLine("", block->firstLine);
  if (!block->hasQuestion)
    sink.Drop(where, "block has no Question: line");
  else if (!block->hasAnswer)
    sink.Drop(where, "block has no Answer: line");
  else
    sink.Add(where, block->question, block->answer);
  *block = Block();
}

}  // namespace

bool ReadCsv(const std::string& path, ImportSink& sink, std::ostream& err) {
  LineReader lines;
  if (!OpenLines(lines, path, sink, err)) return false;
  std::string record, more;
  std::vector<std::string> fields;
  bool firstRecord = true;
  while (NextFittingLine(lines, sink, "", &record)) {
    if (IsBlankLine(record)) continue;
    // Taken before further lines are joined on, so the report names the line where the record
    // begins.
    const std::string where = SourceLine("", lines.number());
    // A quoted field may go on over further lines, up to the line bound.
    bool complete = SplitCsv(record, &fields);
    // Joined lines keep a newline between them. If it falls in the question or answer, the sink
    // drops the record as holding a control character, but the lines are still consumed as one
    // record and not misread as new ones.
    while (!complete && record.size() <= kImportLineMax && lines.Next(&more) == LineStatus::kLine) {
      record += "\n" + more;
      complete = SplitCsv(record, &fields);
    }
    // Only the first record that is not blank can be a header; a later "question,answer" row goes
    // to the sink like any other.
    const bool header = firstRecord && IsHeader(fields);
    firstRecord = false;
    if (!complete)
      sink.Drop(where,
                "quoted field not closed within " + std::to_string(kImportLineMax) + " characters");
    else if (fields.size() < 2)
      sink.Drop(where, "needs a question and an answer column");
    else if (!header)
      sink.Add(where, fields[0], fields[1]);
  }
  return lines.Close(err);
}

bool ReadStar(const std::string& path, ImportSink& sink, std::ostream& err) {
  return ReadNamedStar(path, "", sink, err);
}

bool ReadNamedStar(const std::string& path, const std::string& name, ImportSink& sink,
                   std::ostream& err) {
  LineReader lines;
  if (!OpenLines(lines, path, sink, err)) return false;
  std::string line;
  while (NextFittingLine(lines, sink, name, &line)) {
    if (IsBlankLine(line)) continue;
    const std::string where = SourceLine(name, lines.number());
    const size_t star = line.find('*');
    if (star == std::string::npos) {
      sink.Drop(where, "no '*'");
      continue;
    }
    const size_t answerEnd = line.find('*', star + 1);
    // For "2+2*4*four" the stars are at 3 and 5, which gives "2+2" and one character, "4". Without
    // a second star, npos as the length takes the rest of the line.
    sink.Add(
        where, line.substr(0, star),
        line.substr(star + 1, answerEnd == std::string::npos ? answerEnd : answerEnd - star - 1));
  }
  return lines.Close(err);
}

bool ReadBlocks(const std::string& path, ImportSink& sink, std::ostream& err) {
  static const char kQuestionKey[] = "Question:", kAnswerKey[] = "Answer:";
  LineReader lines;
  if (!OpenLines(lines, path, sink, err)) return false;
  Block block;
  std::string line;
  while (NextFittingLine(lines, sink, "", &line)) {
    const std::string text = TrimBlanks(line);
    if (text.empty()) {
      FinishBlock(&block, sink);
      continue;
    }
    if (text[0] == '#') continue;
    // A question with no blank line before it begins a block of its own.
    const bool isQuestion = data::StartsWithIgnoreCase(text.c_str(), kQuestionKey);
    if (isQuestion && block.hasQuestion) FinishBlock(&block, sink);
    // Any line but a comment starts a block, so one with only a Category: line is reported as
    // lacking its question.
    if (block.firstLine == 0) block.firstLine = lines.number();
    if (isQuestion) {
      block.hasQuestion = true;
      block.question = text.substr(sizeof kQuestionKey - 1);
    } else if (data::StartsWithIgnoreCase(text.c_str(), kAnswerKey) && !block.hasAnswer) {
      block.hasAnswer = true;
      block.answer = text.substr(sizeof kAnswerKey - 1);
    }
  }
  // The last block need not be followed by a blank line.
  FinishBlock(&block, sink);
  return lines.Close(err);
}
