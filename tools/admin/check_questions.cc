#include "check_questions.h"

#include <memory>
#include <vector>

#include "admin_files.h"
#include "data/question_bank.h"
#include "exit_status.h"
#include "question_judge.h"

namespace {

struct CheckCounts {
  int skipped = 0, warnings = 0, inParts = 0;
};

// Says what became of one line of the file, judged piece by piece; with
// `listParts`, only which of its questions go out in parts.
void ReportLine(long number, const std::vector<PieceFindings>& pieces, bool listParts,
                CheckCounts* counts, std::ostream& out) {
  const bool cut = pieces.size() > 1;
  if (cut && !listParts)
    out << "line " << number << ": line longer than " << kQuestionPieceSize - 1
        << " characters: cut into " << pieces.size() << " pieces\n";
  for (size_t at = 0; at < pieces.size(); ++at) {
    const PieceFindings& piece = pieces[at];
    const std::string where = PieceName(number, at, cut);
    counts->inParts += !piece.inParts.empty();
    counts->skipped += !piece.accepted;
    if (listParts) {
      if (!piece.inParts.empty()) out << where << ": " << piece.inParts << "\n";
      continue;
    }
    if (!piece.accepted) {
      out << where << ": skipped: " << piece.skipReason << "\n";
      continue;
    }
    if (cut) {
      out << where << ": warning: taken as a question of its own\n";
      ++counts->warnings;
    }
    for (const auto* list : {&piece.warnings, &piece.cautions}) {
      for (const std::string& warning : *list) out << where << ": warning: " << warning << "\n";
      counts->warnings += int(list->size());
    }
  }
}

}  // namespace

int CheckQuestions(const std::string& path, const Options& options, std::ostream& out,
                   std::ostream& err) {
  auto reader = std::make_unique<PieceReader>();
  if (!OpenInput(reader.get(), path, err)) return kExitFile;
  if (!options.listParts) out << ByteOrderNote(*reader);
  QuestionJudge judge;
  CheckCounts counts;
  std::vector<PieceFindings> pieces;  // of the line being read
  long number = 1;
  char piece[kQuestionPieceSize];
  long length;
  while ((length = NextPiece(reader.get(), piece, sizeof piece)) >= 0) {
    const bool lineEnds = length > 0 && piece[length - 1] == '\n';
    // The line feed of a line of exactly 511 characters comes as a piece of
    // its own; the loader skips it, and it holds no text to report.
    const bool bareLineFeed = !pieces.empty() && length == 1 && lineEnds;
    if (!bareLineFeed)
      pieces.push_back(
          judge.Judge(piece, size_t(length), PieceName(number, pieces.size(), !pieces.empty())));
    if (lineEnds) {
      ReportLine(number++, pieces, options.listParts, &counts, out);
      pieces.clear();
    }
  }
  if (!pieces.empty()) ReportLine(number, pieces, options.listParts, &counts, out);
  if (!CloseInput(reader.get(), path, err)) return kExitFile;
  if (options.listParts) {
    out << InPartsSummary(counts.inParts) << "\n";
  } else {
    if (counts.inParts) out << InPartsSummary(counts.inParts) << "; --list-parts lists them\n";
    out << counts.skipped << " skipped, " << counts.warnings
        << (counts.warnings == 1 ? " warning\n" : " warnings\n");
    out << "Trivia loaded (" << judge.accepted() << " questions)\n";
  }
  return counts.skipped ? kExitFindings : kExitOk;
}

bool CountLoadedQuestions(const std::string& path, int32_t* count, std::ostream& err) {
  auto reader = std::make_unique<PieceReader>();
  if (!OpenInput(reader.get(), path, err)) return false;
  char piece[kQuestionPieceSize];
  QuestionParts parts;
  *count = 0;
  while (NextPiece(reader.get(), piece, sizeof piece) >= 0)
    *count += JudgeQuestionPiece(piece, &parts) == QuestionVerdict::kAccepted;
  return CloseInput(reader.get(), path, err);
}
