// A build without ICU (the Windows program): answers stay as they are, and
// check-questions says what players have to type.
#include "ascii_form.h"

bool AsciiForm(const std::string&, std::string*) { return false; }
