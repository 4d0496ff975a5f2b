/*
 * Picks a reader by format name, lets it fill an ImportSink in memory, and then decides whether
 * the result may replace the output file. Nothing touches the output until the whole input has
 * been read, the output is known to be writable and Refusal has found no objection. A refusal
 * returns kExitFindings, while a file that cannot be read or written returns kExitFile, so scripts
 * can tell the two apart.
 */
#include "import_command.h"

#include <stdint.h>

#include <filesystem>

#include "admin_files.h"
#include "check_questions.h"
#include "exit_status.h"
#include "import_formats.h"
#include "question_judge.h"

namespace {

using Reader = bool (*)(const std::string&, ImportSink&, std::ostream&);

struct Format {
  const char* name;
  Reader read;
};

const Format kFormats[] = {
    {"csv", ReadCsv},
    {"star", ReadStar},
    {"blocks", ReadBlocks},
    {"bsd", ReadBsdQuiz},
};

// Why writing the import to `out` would leave it worse, or "".
std::string Refusal(const ImportSink& sink, const std::string& out, const Options& options,
                    std::ostream& err) {
  // Tested before `force`, so --force alone does not allow writing over an input; that takes
  // --in-place.
  if (!options.inPlace)
    for (const std::string& input : sink.inputs())
      if (SameFile(input, out))
        return out +
               " is read by this import; nothing written (--in-place rewrites it, keeping "
               "a backup)";
  if (options.force) return "";
  if (sink.kept() == 0) return "no question kept; " + out + " left as it was (--force writes it)";
  std::error_code error;
  // A missing or empty file has nothing to lose. If the size cannot be read, file_size returns its
  // largest value, not 0, and the checks below still run.
  if (!std::filesystem::exists(out, error) || std::filesystem::file_size(out, error) == 0)
    return "";
  int32_t had = 0;
  if (!CountLoadedQuestions(out, &had, err))
    return out + " cannot be read as a question file; nothing written (--force replaces it)";
  if (had == 0)
    return out +
           " holds no question the plug-in loads: is it a question file? Nothing written "
           "(--force replaces it)";
  // With 120 questions in the file, an import that keeps 119 is refused and one that keeps 120 is
  // written.
  if (sink.kept() < had)
    return out + " holds " + std::to_string(had) + " questions and the import keeps " +
           std::to_string(sink.kept()) + "; nothing written (--force replaces it)";
  return "";
}

}  // namespace

int ImportQuestions(const std::string& format, const std::string& in, const std::string& out,
                    const Options& options, std::ostream& report, std::ostream& err) {
  for (const Format& known : kFormats) {
    if (format != known.name) continue;
    ImportSink sink(report);
    // Everything is read before OUT is written.
    if (!known.read(in, sink, err)) return kExitFile;
    return WriteImport(sink, out, options, report, err);
  }
  err << "quizlark-admin: unknown format '" << format << "' (csv, star, blocks or bsd)\n";
  return kExitUsage;
}

int WriteImport(const ImportSink& sink, const std::string& out, const Options& options,
                std::ostream& report, std::ostream& err) {
  const std::string kept = std::to_string(sink.kept()) + " questions",
                    others = "; dropped " + std::to_string(sink.dropped()) + ", " +
                             std::to_string(sink.warnings()) +
                             (sink.warnings() == 1 ? " warning" : " warnings");
  if (sink.inParts())
    report << InPartsSummary(sink.inParts()) << "; check-questions --list-parts lists them\n";
  if (!IsWritableOutput(out, err)) return kExitFile;
  const std::string refusal = Refusal(sink, out, options, err);
  if (!refusal.empty()) {
    report << "Kept " << kept << others << "; nothing written\n";
    err << "quizlark-admin: " << refusal << "\n";
    return kExitFindings;
  }
  std::error_code error;
  // Taken before the write, which replaces the file. For a missing file file_size returns a huge
  // number and sets `error`, so the second test is what makes this false.
  const bool keeps = std::filesystem::file_size(out, error) > 0 && !error;
  if (!WriteReplacing(out, sink.text(), options.backups, err)) return kExitFile;
  report << "Wrote " << kept << " to " << out << others;
  if (keeps) report << " (previous file kept as " << NewestBackup(out) << ")";
  report << "\n";
  return kExitOk;
}
