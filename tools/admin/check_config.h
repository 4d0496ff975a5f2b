// check-config FILE: every setting of a configuration file with what the
// plug-in makes of it (the name it will use, the trigger character), and
// each line it reads otherwise than it looks: keys it does not know, blanks
// around a key or a value, a name longer than it keeps or that no account
// can have, line ends it does not take as such.
#pragma once

#include <ostream>
#include <string>

#include "2_data/config.h"
#include "2_data/piece_reader.h"

// What the plug-in takes from the file, and from which lines (0: none).
struct ConfigVerdict {
  data::Config config;
  long nameLine = 0, triggerLine = 0;
};

// Judges the file's pieces as the plug-in reads them, each line's verdict
// said on `out`; counts the findings.
class ConfigJudge {
 public:
  explicit ConfigJudge(std::ostream& out) : out_(out) {}
  void Piece(const data::PieceView& piece);
  // The findings of the file as a whole, said; the verdict.
  const ConfigVerdict& Finish();
  int findings() const { return findings_; }

 private:
  void Line(const std::string& line, const std::string& where);
  // A line that begins with the key.
  void Name(const std::string& line, const std::string& where);
  void Trigger(const std::string& line, const std::string& where);
  void Finding(const std::string& where, const std::string& text);

  std::ostream& out_;
  ConfigVerdict verdict_;
  long number_ = 1;
  size_t piece_ = 0;  // of the line being read
  int findings_ = 0;
};

// Returns kExitFindings when any line is read otherwise than it looks, or
// the plug-in would use no name.
int CheckConfig(const std::string& path, std::ostream& out, std::ostream& err);
