// packs combine OUT PACK...: the question packs in one question file, for a
// host that plays them all. Each pack is read as an import of its
// "question*answer" lines, so every question is judged as check-questions
// judges it, one that repeats a question of an earlier pack is dropped and
// said, and OUT is written by the import's rules (never over a pack, never
// worse without --force, the old file kept as OUT.bak.1).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "options.h"

int CombinePacks(const std::string& out, const std::vector<std::string>& packs,
                 const Options& options, std::ostream& report, std::ostream& err);
