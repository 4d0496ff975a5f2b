#include "import_command.h"

#include "admin_files.h"
#include "exit_status.h"
#include "import_formats.h"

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

}  // namespace

int ImportQuestions(const std::string& format, const std::string& in, const std::string& out,
                    std::ostream& report, std::ostream& err) {
  for (const Format& known : kFormats) {
    if (format != known.name) continue;
    ImportSink sink(report);
    // Everything is read before OUT is written, so OUT may be IN.
    if (!known.read(in, sink, err) || !WriteWholeFile(out, sink.text(), err)) return kExitFile;
    report << "Wrote " << sink.kept() << " questions to " << out << ", dropped " << sink.dropped()
           << "\n";
    return kExitOk;
  }
  err << "quizlark-admin: unknown format '" << format << "' (csv, star, blocks or bsd)\n";
  return kExitUsage;
}
