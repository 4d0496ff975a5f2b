/*
 * Reads the packs in the order given into one sink, each named by its file stem, and returns
 * before OUT is written if a pack cannot be read.
 */
#include "packs_command.h"

#include <filesystem>

#include "exit_status.h"
#include "import_command.h"
#include "import_formats.h"

int CombinePacks(const std::string& out, const std::vector<std::string>& packs,
                 const Options& options, std::ostream& report, std::ostream& err) {
  ImportSink sink(report);
  for (const std::string& pack : packs)
    if (!ReadNamedStar(pack, std::filesystem::path(pack).stem().string(), sink, err))
      return kExitFile;
  return WriteImport(sink, out, options, report, err);
}
