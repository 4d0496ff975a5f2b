#include "check_questions.h"

#include <memory>
#include <vector>

#include "admin_files.h"
#include "data/question_bank.h"
#include "exit_status.h"
#include "question_judge.h"

namespace {

struct CheckCounts {
  int skipped = 0, warnings = 0;
};

// Says what became of one line of the file, judged piece by piece.
void ReportLine(long number, const std::vector<PieceFindings>& pieces, CheckCounts* counts,
                std::ostream& out) {
  const bool cut = pieces.size() > 1;
  if (cut)
    out << "line " << number << ": line longer than " << kQuestionPieceSize - 1
        << " characters: cut into " << pieces.size() << " pieces\n";
  for (size_t at = 0; at < pieces.size(); ++at) {
    const PieceFindings& piece = pieces[at];
    const std::string where = PieceName(number, at, cut);
    if (!piece.accepted) {
      out << where << ": skipped: " << piece.skipReason << "\n";
      ++counts->skipped;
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

int CheckQuestions(const std::string& path, std::ostream& out, std::ostream& err) {
  auto reader = std::make_unique<PieceReader>();
  if (!OpenInput(reader.get(), path, err)) return kExitFile;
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
      ReportLine(number++, pieces, &counts, out);
      pieces.clear();
    }
  }
  if (!pieces.empty()) ReportLine(number, pieces, &counts, out);
  if (!CloseInput(reader.get(), path, err)) return kExitFile;
  out << counts.skipped << " skipped, " << counts.warnings
      << (counts.warnings == 1 ? " warning\n" : " warnings\n");
  out << "Trivia loaded (" << judge.accepted() << " questions)\n";
  return counts.skipped ? kExitFindings : kExitOk;
}

bool CountLoadedQuestions(const std::string& path, int32_t* count) {
  auto reader = std::make_unique<PieceReader>();
  if (!OpenPieces(reader.get(), path.c_str())) return false;
  char piece[kQuestionPieceSize];
  QuestionParts parts;
  *count = 0;
  while (NextPiece(reader.get(), piece, sizeof piece) >= 0)
    *count += JudgeQuestionPiece(piece, &parts) == QuestionVerdict::kAccepted;
  const bool read = !ferror(reader->file);
  ClosePieces(reader.get());
  return read;
}
