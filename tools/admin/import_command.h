// import FORMAT IN OUT: converts a question file of another format into the
// plug-in's "question*answer" lines with CR LF ends, and reports every
// question dropped and why.
#pragma once

#include <ostream>
#include <string>

// FORMAT is csv, star, blocks or bsd (IN is then the quiz game's index).
int ImportQuestions(const std::string& format, const std::string& in, const std::string& out,
                    std::ostream& report, std::ostream& err);
