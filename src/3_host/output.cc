/*
 * Builds each line in a fixed stack buffer, then passes it to HostConsoleLine or HostSendChat.
 * snprintf and vsnprintf do the cutting and end the string within the size given.
 */
#include "3_host/output.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "3_host/host_record.h"

namespace host {

// `size` must be at least 1, since a failure writes buffer[0].
void FormatText(char* buffer, size_t size, const char* format, va_list args) {
  if (vsnprintf(buffer, size, format, args) < 0) buffer[0] = '\0';
}

void PrintConsole(uint32_t colour, const char* format, ...) {
  char text[kConsoleTextSize];
  va_list args;
  va_start(args, format);
  FormatText(text, sizeof text, format, args);
  va_end(args);

  // The text is cut so that the line still ends in CR LF.
  constexpr size_t kTextRoom =
      kConsoleTextSize - 1 - (sizeof kConsolePrefix - 1) - (sizeof kConsoleEnd - 1);
  // kTextRoom is 512 - 1 - 11 - 2 = 498, so a text of 511 characters loses its last 13.
  char line[kConsoleTextSize];
  snprintf(line, sizeof line, "%s%.*s%s", kConsolePrefix, int(kTextRoom), text, kConsoleEnd);
  HostConsoleLine(colour, line);
}

void Say(const char* format, ...) {
  char line[kChatBufferSize];
  va_list args;
  va_start(args, format);
  FormatText(line, sizeof line, format, args);
  va_end(args);
  HostSendChat(line);
}

void SayLine(const char* line) {
  char cut[kChatBufferSize];
  snprintf(cut, sizeof cut, "%s", line);
  HostSendChat(cut);
}

void Emote(const char* text) {
  char line[kChatBufferSize];
  snprintf(line, sizeof line, "%s%.*s", kEmotePrefix, int(kEmoteTextSize - 1), text);
  HostSendChat(line);
}

void Whisper(const char* user, const char* format, ...) {
  char line[kChatBufferSize];
  const int prefix = snprintf(line, sizeof line, "/w %s ", user);
  // snprintf returns the length the prefix needed, which a long name can push past the buffer; the
  // test leaves at least 2 bytes from `prefix` on.
  if (prefix >= 0 && size_t(prefix) < sizeof line - 1) {
    va_list args;
    va_start(args, format);
    FormatText(line + prefix, sizeof line - prefix, format, args);
    va_end(args);
  }
  HostSendChat(line);
}

}  // namespace host
