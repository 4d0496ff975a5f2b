/*
 * Judges a question file in the loader's own pieces and reports by line. JudgeLines is the shared
 * reader: it gathers a line's pieces with their findings and calls `report` once the line is
 * complete, when it is known whether the line was cut. CheckQuestions reports through ReportLine
 * and keeps totals, while the two list functions go through ListPieces, which prints the texts a
 * picker returns. CountLoadedQuestions reads by itself and takes just the loader's verdict.
 */
#include "check_questions.h"

#include <memory>
#include <vector>

#include "2_data/question_bank.h"
#include "admin_files.h"
#include "exit_status.h"
#include "question_judge.h"

namespace {

struct Piece {
  std::string text;
  PieceFindings findings;
};

struct CheckCounts {
  int skipped = 0, warnings = 0, inParts = 0;
};

// Says what became of one line of the file, judged piece by piece.
void ReportLine(long number, const std::vector<Piece>& pieces, CheckCounts* counts,
                std::ostream& out) {
  const bool cut = pieces.size() > 1;
  if (cut)
    out << "line " << number << ": line longer than " << data::kQuestionPieceSize - 1
        << " characters: cut into " << pieces.size() << " pieces\n";
  for (size_t at = 0; at < pieces.size(); ++at) {
    const PieceFindings& piece = pieces[at].findings;
    const std::string where = PieceName(number, at, cut);
    // Counted before the skip test and apart from the warnings, as CheckQuestions prints a total
    // for these.
    counts->inParts += !piece.inParts.empty();
    if (!piece.accepted) {
      out << where << ": skipped: " << piece.skipReason << "\n";
      ++counts->skipped;
      continue;
    }
    // Being cut costs an accepted piece one warning on top of its own: a line in two pieces, one
    // accepted with a single give-away and one skipped, adds 2 warnings and 1 skip.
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
// pieces, judged, to `report`; notes a byte-order mark on `note` unless null.
template <typename Report>
int JudgeLines(const std::string& path, std::ostream* note, std::ostream& err, QuestionJudge* judge,
               Report report) {
  auto reader = std::make_unique<data::PieceReader>();
  if (!OpenInput(reader.get(), path, err)) return kExitFile;
  if (note) *note << ByteOrderNote(*reader);
  std::vector<Piece> pieces;  // of the line being read
  long number = 1;
  char piece[data::kQuestionPieceSize];
  long length;
  while ((length = data::NextPiece(reader.get(), piece, sizeof piece)) >= 0) {
    const bool lineEnds = length > 0 && piece[length - 1] == '\n';
    // The line feed of a line of exactly 511 characters comes as a piece of
    // its own; the loader skips it, and it holds no text to report.
    const bool bareLineFeed = !pieces.empty() && length == 1 && lineEnds;
    // An empty line is a lone line feed too, but then `pieces` is still empty, so it is judged
    // like other lines. A first piece is named for Judge as if uncut, since nothing yet shows that
    // the line goes on.
    if (!bareLineFeed)
      pieces.push_back(
          {std::string(piece, size_t(length)),
           judge->Judge(piece, size_t(length), PieceName(number, pieces.size(), !pieces.empty()))});
    if (lineEnds) {
      report(number++, pieces);
      pieces.clear();
    }
  }
  // A last line without a line feed has not been reported in the loop.
  if (!pieces.empty()) report(number, pieces);
  return CloseInput(reader.get(), path, err) ? kExitOk : kExitFile;
}

// Lists each piece for which `pick` gives texts, a line a text, with the
// piece's own text; counts them in `listed`.
template <typename Pick>
int ListPieces(const std::string& path, std::ostream& out, std::ostream& err, int* listed,
               Pick pick) {
  QuestionJudge judge;
  *listed = 0;
  // The null note keeps the byte-order remark out of the lists.
  return JudgeLines(path, nullptr, err, &judge, [&](long number, const std::vector<Piece>& pieces) {
    for (size_t at = 0; at < pieces.size(); ++at)
      for (const std::string& finding : pick(pieces[at].findings)) {
        // The stored text still has its line end, which would otherwise be part of the quotation.
        std::string text = pieces[at].text;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        out << PieceName(number, at, pieces.size() > 1) << ": " << Quoted(text) << ": " << finding
            << "\n";
        ++*listed;
      }
  });
}

}  // namespace

int CheckQuestions(const std::string& path, std::ostream& out, std::ostream& err) {
  QuestionJudge judge;
  CheckCounts counts;
  const int status =
      JudgeLines(path, &out, err, &judge, [&](long number, const std::vector<Piece>& pieces) {
        ReportLine(number, pieces, &counts, out);
      });
  // A failed read ends without totals, though messages for the lines read so far may be on `out`.
  if (status != kExitOk) return status;
  if (counts.inParts) out << InPartsSummary(counts.inParts) << "; --list-parts lists them\n";
  out << counts.skipped << " skipped, " << counts.warnings
      << (counts.warnings == 1 ? " warning\n" : " warnings\n");
  out << "Trivia loaded (" << judge.accepted() << " questions)\n";
  // Warnings alone leave the status at kExitOk.
  return counts.skipped ? kExitFindings : kExitOk;
}

int ListGiveAways(const std::string& path, GiveAway kind, std::ostream& out, std::ostream& err) {
  // ListPieces sets this to 0 before it reads.
  int listed;
  const int status = ListPieces(path, out, err, &listed, [&](const PieceFindings& findings) {
    std::vector<std::string> texts;
    for (const GiveAwayFinding& finding : findings.giveAways)
      if (finding.kind == kind) texts.push_back(finding.text);
    return texts;
  });
  if (status != kExitOk) return status;
  out << listed << (listed == 1 ? " question\n" : " questions\n");
  return kExitOk;
}

int ListInParts(const std::string& path, std::ostream& out, std::ostream& err) {
  int listed;
  // Gives one text or none for a piece, so `listed` counts the pieces that go out in parts.
  const int status = ListPieces(path, out, err, &listed, [](const PieceFindings& findings) {
    return findings.inParts.empty() ? std::vector<std::string>()
                                    : std::vector<std::string>{findings.inParts};
  });
  if (status != kExitOk) return status;
  out << InPartsSummary(listed) << "\n";
  return kExitOk;
}

bool CountLoadedQuestions(const std::string& path, int32_t* count, std::ostream& err) {
  auto reader = std::make_unique<data::PieceReader>();
  if (!OpenInput(reader.get(), path, err)) return false;
  char piece[data::kQuestionPieceSize];
  data::QuestionParts parts;
  *count = 0;
  // The comparison adds 1 or 0. A failed open leaves *count as it was, and a failed close leaves
  // the number accepted so far, so a caller must look at the result first.
  while (data::NextPiece(reader.get(), piece, sizeof piece) >= 0)
    *count += data::JudgeQuestionPiece(piece, &parts) == data::QuestionVerdict::kAccepted;
  return CloseInput(reader.get(), path, err);
}
