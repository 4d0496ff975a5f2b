#include "check_questions.h"

#include <memory>
#include <vector>

#include "admin_files.h"
#include "data/question_bank.h"
#include "exit_status.h"
#include "question_judge.h"

namespace {

struct Piece {
  std::string text;
  PieceFindings findings;
};

struct CheckCounts {
  int skipped = 0, warnings = 0;
};

// Says what became of one line of the file, judged piece by piece.
void ReportLine(long number, const std::vector<Piece>& pieces, CheckCounts* counts,
                std::ostream& out) {
  const bool cut = pieces.size() > 1;
  if (cut)
    out << "line " << number << ": line longer than " << kQuestionPieceSize - 1
        << " characters: cut into " << pieces.size() << " pieces\n";
  for (size_t at = 0; at < pieces.size(); ++at) {
    const PieceFindings& piece = pieces[at].findings;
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
    for (const GiveAwayFinding& finding : piece.giveAways)
      out << where << ": warning: " << finding.text << "\n";
    counts->warnings += int(piece.giveAways.size());
  }
}

// Reads the file piece by piece, as the plug-in does, and hands each line's
// pieces, judged, to `report`.
template <typename Report>
int JudgeLines(const std::string& path, std::ostream& err, QuestionJudge* judge, Report report) {
  auto reader = std::make_unique<PieceReader>();
  if (!OpenInput(reader.get(), path, err)) return kExitFile;
  std::vector<Piece> pieces;  // of the line being read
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
          {std::string(piece, size_t(length)),
           judge->Judge(piece, size_t(length), PieceName(number, pieces.size(), !pieces.empty()))});
    if (lineEnds) {
      report(number++, pieces);
      pieces.clear();
    }
  }
  if (!pieces.empty()) report(number, pieces);
  return CloseInput(reader.get(), path, err) ? kExitOk : kExitFile;
}

}  // namespace

int CheckQuestions(const std::string& path, std::ostream& out, std::ostream& err) {
  QuestionJudge judge;
  CheckCounts counts;
  const int status =
      JudgeLines(path, err, &judge, [&](long number, const std::vector<Piece>& pieces) {
        ReportLine(number, pieces, &counts, out);
      });
  if (status != kExitOk) return status;
  out << counts.skipped << " skipped, " << counts.warnings
      << (counts.warnings == 1 ? " warning\n" : " warnings\n");
  out << "Trivia loaded (" << judge.accepted() << " questions)\n";
  return counts.skipped ? kExitFindings : kExitOk;
}

int ListGiveAways(const std::string& path, GiveAway kind, std::ostream& out, std::ostream& err) {
  QuestionJudge judge;
  int listed = 0;
  const int status =
      JudgeLines(path, err, &judge, [&](long number, const std::vector<Piece>& pieces) {
        for (size_t at = 0; at < pieces.size(); ++at)
          for (const GiveAwayFinding& finding : pieces[at].findings.giveAways) {
            if (finding.kind != kind) continue;
            std::string text = pieces[at].text;
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            out << PieceName(number, at, pieces.size() > 1) << ": " << Quoted(text) << ": "
                << finding.text << "\n";
            ++listed;
          }
      });
  if (status != kExitOk) return status;
  out << listed << (listed == 1 ? " question\n" : " questions\n");
  return kExitOk;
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
