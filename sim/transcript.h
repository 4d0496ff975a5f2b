// What the sim shows: the channel as its users see it, the plug-in's console
// lines apart from it (coloured by their code), and the sim's own notices,
// each line stamped with the time since the session started.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>

enum class Shown {
  kTalk,      // "<Ann> paris"
  kEmote,     // "* Quizlark Q: ..."
  kWhisper,   // "<Quizlark -> Ann> ..."
  kPresence,  // joins, leaves, entering the channel
  kServer,    // what the server tells the operator: drops, disconnects, profiles
  kSim,       // the sim's own notes
  kError,     // bad input
  kTrace,     // packets, with --trace
};

class Transcript {
 public:
  Transcript(bool colour, int64_t startMs);

  void Show(Shown kind, const std::string& text);
  // One line for each line of `text` (CR LF or LF).
  void ShowLines(Shown kind, const std::string& text);
  void Console(uint32_t colour, const std::string& message);

  // Where finished lines go; standard output when unset.
  void SetSink(std::function<void(const std::string&)> sink);

 private:
  void Emit(const char* style, const std::string& text);

  bool colour_;
  int64_t startMs_;
  std::function<void(const std::string&)> sink_;
};
