// import FORMAT IN OUT: converts a question file of another format into the
// plug-in's "question*answer" lines with CR LF ends, and reports every
// question dropped and why. It never leaves OUT worse without being told
// to: an import that keeps no question, or fewer than OUT holds, or that
// would write over a file that holds no question, writes nothing unless
// --force; OUT may be an input only with --in-place. The old OUT is kept as
// OUT.bak.1.
#pragma once

#include <ostream>
#include <string>

#include "import_sink.h"
#include "options.h"

// FORMAT is csv, star, blocks or bsd (IN is then the quiz game's index).
int ImportQuestions(const std::string& format, const std::string& in, const std::string& out,
                    const Options& options, std::ostream& report, std::ostream& err);

// Writes what `sink` kept to `out` by the rules above, and says so.
int WriteImport(const ImportSink& sink, const std::string& out, const Options& options,
                std::ostream& report, std::ostream& err);
