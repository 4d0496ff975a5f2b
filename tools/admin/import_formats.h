// Readers of question files in other programs' formats. Each reads the file
// at `path` and hands every question it finds, or the reason it drops one,
// to the sink; false, said on `err`, when the file cannot be read.
#pragma once

#include <ostream>
#include <string>

#include "import_sink.h"

// Comma-separated values: a question column and an answer column (further
// columns ignored), fields optionally in double quotes with "" for a quote;
// a first row "question,answer" is a header.
bool ReadCsv(const std::string& path, ImportSink& sink, std::ostream& err);

// Lines "question*answer*alternative*...": the first answer is kept.
bool ReadStar(const std::string& path, ImportSink& sink, std::ostream& err);
// The same, each line named in the report with `name` ("science line 12").
bool ReadNamedStar(const std::string& path, const std::string& name, ImportSink& sink,
                   std::ostream& err);

// Blocks of "Question: ..." and "Answer: ..." lines separated by blank
// lines; a further Answer line is an alternative and is left out, other
// lines of a block (Category:, Author: ...) are ignored, and lines that begin
// with '#' are comments.
bool ReadBlocks(const std::string& path, ImportSink& sink, std::ostream& err);

// The classic BSD quiz game's files, read through their index: see bsd_quiz.h.
bool ReadBsdQuiz(const std::string& indexPath, ImportSink& sink, std::ostream& err);
