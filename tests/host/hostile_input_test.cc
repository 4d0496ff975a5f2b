// Hostile input from every side the plug-in reads: chat text, user names,
// packet bodies and the three data files. Every packet body sits right in
// front of memory that cannot be read, so a read of one byte beyond it
// crashes the test. After each case no line has exceeded its bound and the
// users file loads whole.
#include <sys/mman.h>

#include <functional>
#include <random>

#include "1_platform/platform_control.h"
#include "common/plugin_fixture.h"

namespace {

using ::testing::Contains;

constexpr const char* kAccount = "Lobby";
constexpr size_t kChatLineMax = 255, kConsoleLineMax = 511, kProfileTextMax = 511;
constexpr size_t kNameMax = 63;
constexpr uint32_t kFlagged = 1;

// A copy of a body that ends where readable memory ends.
class GuardedBody {
 public:
  // The size is rounded so that at least one readable page comes before the guard page. With
  // 4,096-byte pages, a body of 100 bytes maps 8,192 bytes and starts at offset 3,996; a body of
  // exactly 4,096 bytes maps 12,288 and starts at 4,096.
  explicit GuardedBody(const std::string& body) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    size_ = (body.size() / page + 2) * page;
    void* mapping =
        mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) ADD_FAILURE() << "no memory for a guarded body";
    mapping_ = static_cast<char*>(mapping);
    char* guard = mapping_ + size_ - page;
    mprotect(guard, page, PROT_NONE);
    // The body is aligned to its end, not its start. For an empty body this pointer is the guard
    // page itself, so reading even the first byte crashes.
    data_ = guard - body.size();
    memcpy(data_, body.data(), body.size());
  }
  // Unmaps the body together with its guard, so data() is valid only while the object lives.
  ~GuardedBody() { munmap(mapping_, size_); }
  const char* data() const { return data_; }

 private:
  char* mapping_;
  char* data_;
  size_t size_;
};

// The guarded copy lives until PacketRaw returns. The length passed is the true one, so the
// receiver has no excuse to read past it.
void Send(uint32_t id, const std::string& body, uint32_t flag = 0) {
  GuardedBody guarded(body);
  hostkit::PacketRaw(flag, id, guarded.data(), uint32_t(body.size()));
}

void Talk(const std::string& user, const std::string& text) {
  Send(bnet::kChatEvent, bnet::ChatEvent(bnet::kTalk, user, text));
}

void Emote(const std::string& user, const std::string& text) {
  Send(bnet::kChatEvent, bnet::ChatEvent(bnet::kEmote, user, text));
}

void EnterChannel(const std::string& account) {
  Send(bnet::kChatEvent, bnet::ChatEvent(bnet::kChannel, account, "Trivia"));
}

bool SentContaining(const std::string& part) {
  for (const auto& line : hostkit::Recorded().chat)
    if (line.text.find(part) != std::string::npos) return true;
  return false;
}

// Counts lines, not occurrences: a line that holds the part twice adds one.
int SentCount(const std::string& part) {
  int count = 0;
  for (const auto& line : hostkit::Recorded().chat)
    count += line.text.find(part) != std::string::npos;
  return count;
}

void AskFirstQuestion() {
  hostkit::Command("trivia on");
  hostkit::Advance(5000);
}

// Moves the clock from expiry to expiry until the next question is asked.
void AwaitQuestion() {
  // Questions recorded before the call do not count, so the search starts at the lines added from
  // here on.
  const size_t from = hostkit::Recorded().chat.size();
  auto asked = [&] {
    for (size_t at = from; at < hostkit::Recorded().chat.size(); ++at)
      if (hostkit::Recorded().chat[at].text.compare(0, 7, "/me Q: ") == 0) return true;
    return false;
  };
  int64_t due;
  // Each step lands exactly on the next expiry, so no timer is jumped over. The loop ends after
  // ten expiries or when no timer is pending, and the check below then fails instead of the test
  // hanging.
  for (int expiry = 0; expiry < 10 && !asked() && PlatformNextExpiry(&due); ++expiry)
    hostkit::Advance(due - hostkit::NowMs());
  EXPECT_TRUE(asked());
}

// The bytes depend only on the size and the seed, because the standard fixes the output of
// mt19937, so a failure can be repeated. NUL, CR and LF can occur among them.
std::string Junk(size_t size, unsigned seed) {
  std::mt19937 chance(seed);
  std::string junk(size, '\0');
  for (char& c : junk) c = char(chance());
  return junk;
}

// Only text closed by CR LF becomes a line; an unclosed tail is left out. "a\r\nb" gives just "a".
std::vector<std::string> FileLines(const std::string& name) {
  std::vector<std::string> lines;
  const std::string file = ReadFile(name);
  for (size_t at = 0, end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(file.substr(at, end - at));
  return lines;
}

// A line exactly as a save writes it: a name the file can hold, two 32-bit
// numbers in signed decimal and an unsigned 64-bit one.
bool IsSavedLine(const std::string& line) {
  // The index of the first blank is also the length of the name, so 63 passes and 64 does not.
  const size_t blank = line.find(' ');
  if (blank == 0 || blank == std::string::npos || blank > kNameMax) return false;
  // Blanks, control characters and DEL are refused. The cast keeps bytes from 128 up from turning
  // negative and being refused with them.
  for (size_t at = 0; at < blank; ++at)
    if (static_cast<unsigned char>(line[at]) <= ' ' || line[at] == 127) return false;
  // Read wider than they are saved, so that a number out of range shows up when printed again. A
  // level of 4294967295 is printed as -1, differs from the line and is refused.
  long long level, score;
  unsigned long long lastAnswerTime;
  if (sscanf(line.c_str() + blank, "%lld %lld %llu", &level, &score, &lastAnswerTime) != 3)
    return false;
  char again[80];
  snprintf(again, sizeof again, " %d %d %llu", int(level), int(score), lastAnswerTime);
  // Comparing the whole rest of the line also catches leading zeros, doubled blanks and trailing
  // text: " 01 40 0" is printed again as " 1 40 0".
  return line.compare(blank, std::string::npos, again) == 0;
}

// The defaults make a playable game with Ann at rank 1 and Bob at rank 2. A case replaces only the
// file it spoils, and its expected scores and ranks build on these numbers.
struct Files {
  std::string config = "name=Lobby\r\n";
  std::string questions = "What is the capital of France?*Paris\r\n";
  std::string users = "Ann 1 40 0\r\nBob 2 35 0\r\n";
};

Files WithUsers(const std::string& users) {
  Files files;
  files.users = users;
  return files;
}

Files WithQuestions(const std::string& questions) {
  Files files;
  files.questions = questions;
  return files;
}

Files WithConfig(const std::string& config) {
  Files files;
  files.config = config;
  return files;
}

// Arrive runs before expect. Some cases also check inside arrive, where a state must be seen
// before later input changes it.
struct HostileCase {
  const char* what;
  Files files;
  std::function<void()> arrive;  // the input, as it comes from outside
  std::function<void()> expect;  // beyond the bounds and a loadable users file
};

const std::string kLongLine(10000, 'x');
const std::string kConfigName(32, 'L');

// Ann and 300 others share the score of 50. "Tied" and three digits make 7 characters and the
// padding 56, which gives the full 63; the buffer has one more for the NUL.
std::string TiedPlayers() {
  std::string users = "Ann 1 50 0\r\n";
  for (int k = 0; k < 300; ++k) {
    char name[kNameMax + 1];
    snprintf(name, sizeof name, "Tied%03d%s", k, std::string(kNameMax - 7, 'x').c_str());
    users += std::string(name) + " 1 50 0\r\n";
  }
  return users;
}

// 64 is the first length over the limit. The case expects two loaded users, so the three long
// lines have to be dropped without disturbing Ann and Bob.
std::string LongNames() {
  std::string users = "Ann 1 40 0\r\nBob 2 35 0\r\n";
  for (size_t length : {64, 100, 1000}) users += std::string(length, 'n') + " 1 5 0\r\n";
  return users;
}

class HostileInputTest : public PluginTest {
 protected:
  static std::vector<HostileCase> Cases();

  // Compares whole messages, unlike SentContaining, which looks for a part. Value() turns the
  // matcher into a bool, so the result serves EXPECT_FALSE as well.
  static bool Printed(const std::string& message) {
    return ::testing::Value(ConsoleMessages(), Contains(message));
  }

  // The files must be in place before Load reads them. The channel event comes after it, since the
  // freshly loaded plug-in has yet to learn its own account.
  static void LoadWith(const Files& files) {
    WriteFile("quizlark.cfg", files.config);
    WriteFile("triviaquestions.txt", files.questions);
    WriteFile("triviausers.txt", files.users);
    hostkit::Unload();
    Load();
    hostkit::EnterChannel(kAccount);
    hostkit::SetEcho(kAccount);
  }

  static void ExpectBoundsHeld() {
    for (const auto& line : hostkit::Recorded().chat) EXPECT_LE(line.text.size(), kChatLineMax);
    for (const auto& line : hostkit::Recorded().console) {
      EXPECT_LE(line.line.size(), kConsoleLineMax);
      // The first CR or LF must be the second last character, which demands a closing line break
      // and rules out one inside the line. A line without any break fails too, as the search then
      // gives npos.
      EXPECT_EQ(line.line.find_first_of("\r\n"), line.line.size() - 2) << line.line;
    }
  }

  // Every line as a save writes it, and every one of them loaded again.
  static void ExpectUsersFileLoads() {
    const std::vector<std::string> lines = FileLines("triviausers.txt");
    for (const std::string& line : lines) EXPECT_TRUE(IsSavedLine(line)) << line;
    hostkit::Unload();
    // The case's own load printed a message of the same form. Clearing the recording ensures that
    // the one matched below comes from this second load.
    hostkit::ClearRecording();
    Load();
    EXPECT_THAT(ConsoleMessages(),
                Contains("Database loaded (" + std::to_string(lines.size()) + " users)"));
  }
};

std::vector<HostileCase> HostileInputTest::Cases() {
  return {
      {"format directives in chat text", WithUsers("%s%n%x 1 7 0\r\nAnn 1 40 0\r\nBob 2 35 0\r\n"),
       [] {
         AskFirstQuestion();
         Talk("Ann", "%s%n%x");
         // The upper-case name finds the user stored in lower case, and the reply repeats it as
         // typed. Its score of 7 ranks third, behind 40 and 35.
         Talk("Ann", ".score %S%N%X");
         fakelibc::ScriptRand({0});
         Talk("Ann", "Paris%n");
       },
       [] {
         EXPECT_TRUE(Sent("/w Ann %S%N%X has score of 7 (rank #3)"));
         EXPECT_TRUE(
             Sent("/me EXCELLENT, Ann! The answer was: Paris (Points: 3 Score: 43 Rank: #1)"));
       }},
      {"format directives in a name", Files(),
       [] {
         AskFirstQuestion();
         Talk("%s%n%x", "Paris");
         Talk("%s%n%x", ".score");
       },
       [] {
         EXPECT_TRUE(Sent(
             "/me Welcome aboard, %s%n%x! The answer was: Paris (Points: 3 Score: 3 Rank: #3)"));
         EXPECT_TRUE(Sent("/w %s%n%x Your score is 3 (rank #3)"));
         // A new player is written first. The 11 characters compared are the name, level 1 and
         // score 3; the answer time after them depends on the clock and is left out.
         EXPECT_EQ(FileLines("triviausers.txt")[0].compare(0, 11, "%s%n%x 1 3 "), 0);
       }},
      {"format directives in a question and its answer",
       WithQuestions("Which printf directive is %s%n%x?*%n%x\r\n"),
       [] {
         AskFirstQuestion();
         Talk("Bob", ".answer");
         // The question's full time, so the answer is also printed by the time-out line and not
         // just by the whispered reply.
         hostkit::Advance(48000);
       },
       [] {
         EXPECT_TRUE(Sent("/me Q: Which printf directive is %s%n%x?"));
         EXPECT_TRUE(Sent("/w Bob The answer is: %n%x"));
         EXPECT_TRUE(Sent("/me Time's up! The answer was: %n%x"));  // every echo was recognised
       }},
      {"lines of 10,000 characters",
       [] {
         Files files;
         // The long line stands between the two good ones, so Bob is loaded only if reading
         // resumes at the right place after it.
         files.users = "Ann 1 40 0\r\n" + std::string(10000, 'q') + " 1 5 0\r\nBob 2 35 0\r\n";
         files.questions = kLongLine + "*x\r\n" + files.questions;
         return files;
       }(),
       [] {
         AskFirstQuestion();
         for (const std::string& text :
              {kLongLine, "Paris" + kLongLine, "." + kLongLine, ".score " + kLongLine,
               ".rank " + std::string(10000, '9'), "trivia" + kLongLine})
           Talk("Ann", text);
         Emote("Ann", kLongLine);
         hostkit::Command("trivia " + kLongLine);
         EXPECT_EQ(hostkit::Command(kLongLine), 0);
         Talk("Ann", "Paris");
       },
       [] {
         EXPECT_TRUE(Printed("Database loaded (2 users)"));
         EXPECT_TRUE(Printed("Trivia loaded (1 questions)"));
         EXPECT_TRUE(Printed("The syntax of this command is: /trivia <on/off/auto/random>"));
         EXPECT_EQ(SentCount("Ann! The answer was: Paris"), 1);
       }},
      {"names of 64 to 1,000 characters", WithUsers(LongNames()),
       [] {
         AskFirstQuestion();
         for (size_t length : {64, 100, 1000}) {
           const std::string name(length, 'm');
           Talk(name, "Paris");
           // The same long name again, this time behind a "Hero*" prefix.
           Talk("Hero*" + name, "Paris");
           Talk(name, ".score");
         }
         AwaitQuestion();
         Talk(std::string(kNameMax, 'k'), "Paris");
         // These events carry the plug-in's own account name, so they come last, after the answers
         // played as Lobby.
         for (size_t length : {64, 100, 1000}) EnterChannel(std::string(length, 'o'));
       },
       [] {
         EXPECT_TRUE(Printed("Database loaded (2 users)"));
         // Names of 64, 100 and 1,000 characters all contain a run of 64, so one search covers the
         // three.
         EXPECT_FALSE(SentContaining(std::string(kNameMax + 1, 'm')));
         EXPECT_TRUE(SentContaining("Welcome aboard, " + std::string(kNameMax, 'k') + "!"));
         EXPECT_EQ(FileLines("triviausers.txt")[0].compare(0, kNameMax + 3,
                                                           std::string(kNameMax, 'k') + " 1 "),
                   0);
       }},
      {"names with blanks, CR or LF", Files(),
       [] {
         AskFirstQuestion();
         // The name with CR LF would, if saved as it stands, add a second line to the users file
         // that gives Mallory 99999 points.
         for (const std::string name :
              {"Eve Mallory", "Eve\tMallory", "Eve\rMallory", "Eve\nMallory",
               "Eve\r\nMallory 1 99999 0", "Hero*Eve Mallory"}) {
           // Each name is tried as the sender of a command, as the answerer and as the argument of
           // another player's command. The wait then provides an open question for the next name.
           Talk(name, ".score");
           Talk(name, "Paris");
           Talk("Ann", ".score " + name);
           AwaitQuestion();
         }
       },
       [] {
         EXPECT_FALSE(SentContaining("Eve"));
         EXPECT_FALSE(SentContaining("Mallory"));
         // Order is left open because a save can list the users in another order than they were
         // loaded in. The zero times show that no answer was credited.
         EXPECT_THAT(FileLines("triviausers.txt"),
                     ::testing::UnorderedElementsAre("Ann 1 40 0", "Bob 2 35 0"));
       }},
      {"chat events without NUL terminators", Files(),
       [] {
         AskFirstQuestion();
         const std::string event = bnet::ChatEvent(bnet::kTalk, "Ann", "Paris");
         // Sends every proper prefix, from nothing to one byte short, so the cut falls inside each
         // field and at each boundary.
         for (size_t length = 0; length < event.size(); ++length)
           Send(bnet::kChatEvent, event.substr(0, length));
         // No byte here is zero, so a search for the end of a string that ignores the body's
         // length runs into the guard page.
         Send(bnet::kChatEvent, std::string(300, 'A'));
         Send(bnet::kChatEvent, event);
       },
       [] { EXPECT_EQ(SentCount("Ann! The answer was: Paris"), 1); }},
      {"bodies of length 0", Files(),
       [] {
         AskFirstQuestion();
         // 0x10F and 0xFF0F share their low byte with the chat event 0x0F, so a comparison of that
         // byte alone would take them for chat.
         for (uint32_t id : {0x00u, 0x0Au, 0x0Fu, 0x25u, 0x27u, 0x10Fu, 0xFF0Fu}) {
           // Length 0 comes both with a null pointer and with a pointer to unreadable memory;
           // neither may be read.
           hostkit::PacketRaw(0, id, nullptr, 0);
           Send(id, "");
         }
         // The empty 0x0A sets off a new countdown, so a question has to be asked again before Ann
         // can answer.
         AwaitQuestion();
         Talk("Ann", "Paris");
       },
       [] {
         EXPECT_TRUE(Printed("Game starting in 12 seconds..."));  // 0x0A in continuous mode
         EXPECT_EQ(SentCount("Ann! The answer was: Paris"), 1);
       }},
      {"id 0x0F with flag 1", Files(),
       [] {
         AskFirstQuestion();
         Send(bnet::kChatEvent, bnet::ChatEvent(bnet::kTalk, "Ann", "Paris"), kFlagged);
         Send(bnet::kChatEvent, bnet::ChatEvent(bnet::kChannel, "Mallory", "Trivia"), kFlagged);
         Send(bnet::kEnterChat, bnet::EnterChat(kAccount, kAccount), kFlagged);
         // Checked here because the unflagged answer below produces this very text.
         EXPECT_FALSE(SentContaining("The answer was"));
         hostkit::Advance(12000);
         EXPECT_TRUE(SentContaining("/me Hint: "));  // the own name is still the plug-in's
         Talk("Ann", "Paris");
       },
       [] {
         EXPECT_FALSE(Printed("Game starting in 12 seconds..."));
         EXPECT_EQ(SentCount("Ann! The answer was: Paris"), 1);
       }},
      {"scores and levels near 2^31 and 2^32",
       WithUsers("Max 2147483647 2147483647 0\r\n"
                 "Min -2147483648 -2147483648 0\r\n"
                 "Wrap 4294967295 4294967295 18446744073709551615\r\n"
                 "Over 4294967296 4294967297 18446744073709551616\r\n"
                 "Top 2147483648 2147483648 9223372036854775808\r\n"
                 "Ann 1 40 0\r\n"),
       [] {
         AskFirstQuestion();
         Talk("Wrap", ".score");  // level 2^32 - 1: a moderator
         Talk("Ann", "Paris");
       },
       [] {
         EXPECT_TRUE(Printed("Database loaded (6 users)"));
         // Ranking treats scores as unsigned, so -1 counts as 4294967295 and leads, while the
         // reply prints it signed.
         EXPECT_TRUE(Sent("/w Wrap Your score is -1 (rank #1)"));
         std::vector<std::string> lines = FileLines("triviausers.txt");
         ASSERT_EQ(lines.size(), 6u);
         EXPECT_EQ(lines[0].compare(0, 9, "Ann 1 43 "), 0);
         // Ann's line ends in a time taken from the clock, so only its start is checked and the
         // others are compared whole.
         lines.erase(lines.begin());
         // Numbers wrap at their width: 4294967296 becomes 0, 4294967297 becomes 1 and the time of
         // 2^64 becomes 0. The users come out in the reverse of the order they were loaded in.
         EXPECT_THAT(lines, ::testing::ElementsAre(
                                "Top -2147483648 -2147483648 9223372036854775808", "Over 0 1 0",
                                "Wrap -1 -1 18446744073709551615", "Min -2147483648 -2147483648 0",
                                "Max 2147483647 2147483647 0"));
       }},
      {"a question file of binary junk", WithQuestions(Junk(1 << 16, 1)),
       [] {
         hostkit::Command("trivia on");
         for (int minute = 0; minute < 30; ++minute) {
           hostkit::Advance(60000);
           Talk("Ann", Junk(40, unsigned(minute)));
         }
       },
       [] {
         // The server folds every kind of blank in an echo, so a junk
         // question may hold the game in its echo wait; it is asked all the same.
         EXPECT_TRUE(SentContaining("/me Q: "));
       }},
      {"a users file of binary junk", WithUsers(Junk(1 << 16, 2)),
       [] {
         AskFirstQuestion();
         // Ann's usual line is absent from this file. The expected text starts at her name, so it
         // fits the greeting for a new player as well as the one for a known player.
         Talk("Ann", "Paris");
       },
       [] { EXPECT_EQ(SentCount("Ann! The answer was: Paris"), 1); }},
      {"a configuration line of 100,000 characters",
       WithConfig("name=" + std::string(100000, 'L') + "\r\n" + std::string(100000, 'z') +
                  "\r\ntrigger=!" + std::string(100000, '?') + "\r\n"),
       [] {
         // One character more than the cut name, so it must not match and "trivia?" must start
         // nothing.
         EnterChannel(kConfigName + "L");  // the configured name is cut to 32 characters
         Talk("Ann", "trivia?");
         EXPECT_FALSE(SentContaining("Game starting..."));
         EnterChannel(kConfigName);
         hostkit::SetEcho(kConfigName);
         Talk("Ann", "trivia?");
         // Shows that the trigger is the first character of its long value, and that the unknown
         // line before it did not stop the reading of the file.
         Talk("Ann", "!score");
       },
       [] {
         EXPECT_TRUE(Sent("/me Did somebody say trivia? Game starting..."));
         EXPECT_TRUE(Sent("/w Ann Your score is 40 (rank #1)"));
       }},
      {"many tied players with the longest names", WithUsers(TiedPlayers()),
       [] {
         AskFirstQuestion();
         Talk("Ann", ".rank 1");
         // This answer breaks the tie and causes the single profile write counted below.
         Talk("Tied000" + std::string(kNameMax - 7, 'x'), "Paris");
         hostkit::Advance(7300 * 1000);  // past the first leader announcement
       },
       [] {
         EXPECT_TRUE(SentContaining(" others) have score of 50 (rank #1)"));
         // The draw that picks between the two forms of the announcement is not scripted here, so
         // either is accepted.
         EXPECT_TRUE(SentContaining("currently ranked #1") ||
                     SentContaining("/me Top players: #1: "));
         int profiles = 0;
         for (const auto& packet : hostkit::Recorded().packets) {
           bnet::ProfileWrite profile;
           ASSERT_TRUE(bnet::DecodeProfileWrite(packet.body, &profile));
           // An entry with a 63-character name and a two-digit score takes 74 characters. Six take
           // 444 and a seventh would make 518, so the list has to stop early, and at a whole line.
           EXPECT_LE(profile.description.size(), kProfileTextMax);
           EXPECT_EQ(profile.description.compare(profile.description.size() - 2, 2, "\r\n"), 0);
           ++profiles;
         }
         EXPECT_EQ(profiles, 1);
       }},
  };
}

// The order matters: the last check unloads the plug-in and clears the recording that the two
// checks before it read. Scripted draws are reset first, so none are left over from the previous
// case.
TEST_F(HostileInputTest, NothingFromOutsideCrashesExceedsABoundOrSpoilsTheUsersFile) {
  for (const HostileCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    fakelibc::ResetRand();
    LoadWith(c.files);
    c.arrive();
    c.expect();
    ExpectBoundsHeld();
    ExpectUsersFileLoads();
  }
}

}  // namespace
