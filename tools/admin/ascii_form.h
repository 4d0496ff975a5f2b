// Answers in plain ASCII, the only letters the plug-in's matching keeps:
// "Zürich" becomes "Zurich". The text is read as UTF-8 when it is valid
// UTF-8 and as Windows-1252 otherwise.
#pragma once

#include <string>

// The ASCII transliteration of `text`; false when some character has none.
bool AsciiForm(const std::string& text, std::string* ascii);
