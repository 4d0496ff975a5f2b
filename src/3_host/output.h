// Every line that leaves the plug-in: coloured console lines for the local
// user, and chat lines into the channel. Formats are always the plug-in's own
// literals; a line composed from names or answers goes out through SayLine,
// which never reads it as a format. Texts are cut at their bounds.
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include "3_host/console_colours.h"

namespace host {

#define QL_PRINTF(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))

constexpr uint32_t kChatBufferSize = 256;  // 255 characters of chat line
constexpr char kEmotePrefix[] = "/me ";
// The text of an emote: what fits behind "/me " in a chat line.
constexpr uint32_t kEmoteTextSize = kChatBufferSize - (sizeof kEmotePrefix - 1);
constexpr uint32_t kConsoleTextSize = 512;  // 511 characters, prefix and CR LF included
constexpr char kConsolePrefix[] = "[Quizlark] ";
constexpr char kConsoleEnd[] = "\r\n";

// "[Quizlark] text" and CR LF on the host's console, in one of the colours
// of console_colours.h.
void PrintConsole(uint32_t colour, const char* format, ...) QL_PRINTF(2, 3);

// A chat line, formatted.
void Say(const char* format, ...) QL_PRINTF(1, 2);

// A finished chat line, sent as it is (cut at the chat-line bound).
void SayLine(const char* line);

// An emote "/me text", the text cut at kEmoteTextSize - 1 characters.
void Emote(const char* text);

// vsnprintf into `buffer`, cut at its end; a failed format leaves it empty.
void FormatText(char* buffer, size_t size, const char* format, va_list args);

// "/w user text".
void Whisper(const char* user, const char* format, ...) QL_PRINTF(2, 3);

}  // namespace host
