// packs: every pack we ship checks clean, the starter file gives no answer
// away to chat, and no question repeats across the starter file and
// the packs; combining packs drops a repeat, names its
// pack, and writes by the import's rules.
#include <gmock/gmock.h>
#include <stdint.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "admin_fixture.h"
#include "check_questions.h"
#include "exit_status.h"

namespace admintest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::vector<std::string> ShippedPacks() {
  std::vector<std::string> packs;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(QUIZLARK_EXAMPLES) + "/packs"))
    if (entry.path().extension() == ".txt") packs.push_back(entry.path().string());
  std::sort(packs.begin(), packs.end());
  return packs;
}

TEST(ShippedPacksTest, EveryPackChecksWithNoSkippedLineAndNoWarning) {
  const std::vector<std::string> packs = ShippedPacks();
  ASSERT_GE(packs.size(), 10u);
  for (const std::string& pack : packs) {
    SCOPED_TRACE(pack);
    std::ostringstream out, err;
    EXPECT_EQ(CheckQuestions(pack, out, err), kExitOk) << err.str();
    // Long questions go out in parts on a stock server's quota, which the
    // headless host sends whole: counted, never a warning.
    EXPECT_THAT(out.str(), Not(HasSubstr(": warning: ")));
    EXPECT_THAT(out.str(), HasSubstr("0 skipped, 0 warnings\n"));
  }
}

// The starter file keeps its number warnings, and nothing that chat wins.
TEST(ShippedPacksTest, NoStarterQuestionGivesItsAnswerAwayToChat) {
  const std::string starter = std::string(QUIZLARK_EXAMPLES) + "/triviaquestions.txt";
  for (const GiveAway kind : {GiveAway::kQuestionWord, GiveAway::kChatter, GiveAway::kSurname}) {
    SCOPED_TRACE(GiveAwayName(kind));
    std::ostringstream out, err;
    EXPECT_EQ(ListGiveAways(starter, kind, out, err), kExitOk) << err.str();
    EXPECT_EQ(out.str(), "0 questions\n");
  }
}

class PacksTest : public AdminTest {};

TEST_F(PacksTest, NoQuestionRepeatsAcrossTheStarterFileAndThePacks) {
  std::vector<std::string> files = {std::string(QUIZLARK_EXAMPLES) + "/triviaquestions.txt"};
  for (const std::string& pack : ShippedPacks()) files.push_back(pack);
  std::vector<std::string> args = {"packs", "combine", "all.txt"};
  args.insert(args.end(), files.begin(), files.end());
  const ToolRun run = RunAdmin(args);
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_THAT(run.out, HasSubstr("; dropped 0, "));
  int32_t total = 0, combined = 0;
  for (const std::string& file : files) {
    int32_t count = 0;
    ASSERT_TRUE(CountLoadedQuestions(file, &count, std::cerr));
    total += count;
  }
  ASSERT_TRUE(CountLoadedQuestions("all.txt", &combined, std::cerr));
  EXPECT_EQ(combined, total);
}

TEST_F(PacksTest, CombiningDropsARepeatNamingItsPackAndWritesByTheImportsRules) {
  const std::string first = "What is the capital of France?*Paris\n";
  const std::string second =
      "What is the capital of  FRANCE?*Paris\nWhat is the capital of Peru?*Lima\n";
  const std::string big =
      "Q one is long enough?*a\r\nQ two is long enough?*b\r\nQ three is long enough?*c\r\n"
      "Q four is long enough?*d\r\n";
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;     // out.txt afterwards
    std::string report;  // a line the report holds
  } cases[] = {
      {"a repeat across packs",
       {"out.txt", "europe.txt", "andes.txt"},
       kExitOk,
       "What is the capital of France?*Paris\r\nWhat is the capital of Peru?*Lima\r\n",
       "andes line 1: dropped: duplicate of europe line 1"},
      {"onto a pack", {"europe.txt", "europe.txt", "andes.txt"}, kExitFindings, "", ""},
      {"fewer than the file holds",
       {"big.txt", "europe.txt"},
       kExitFindings,
       "",
       "nothing written"},
      {"fewer, forced",
       {"big.txt", "europe.txt", "--force"},
       kExitOk,
       "",
       "Wrote 1 questions to big.txt"},
      {"a pack that is missing", {"out.txt", "europe.txt", "nowhere.txt"}, kExitFile, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDirectory directory;
    WriteFile("europe.txt", first);
    WriteFile("andes.txt", second);
    WriteFile("big.txt", big);
    std::vector<std::string> args = {"packs", "combine"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolRun run = RunAdmin(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_THAT(run.out, HasSubstr(c.report));
    EXPECT_EQ(ReadFile("out.txt"), c.out);
    // The packs are never written, and a refused file keeps every byte.
    EXPECT_EQ(ReadFile("europe.txt"), first);
    EXPECT_EQ(ReadFile("andes.txt"), second);
    if (c.status != kExitOk) {
      EXPECT_EQ(ReadFile("big.txt"), big);
    }
  }
}

}  // namespace
}  // namespace admintest
