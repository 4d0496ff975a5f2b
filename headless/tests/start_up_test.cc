// What quizlark-host says of its data folder before it logs in, and the
// folders it refuses, as an operator meets them: files saved under the wrong
// name, a configuration with blanks, a folder its user cannot write.
#include <gmock/gmock.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "exit_status.h"
#include "live_test.h"

namespace {

using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the host on folders that the tests prepare, and compares what it prints and leaves on disk.
// The file helpers work in binary, so CR LF and a leading byte order mark arrive and compare byte
// for byte.
class StartUpTest : public LiveTest {
 protected:
  // The host's lines before it connects, for the folder `dir`; it goes on
  // until the plug-in has loaded.
  std::vector<std::string> LinesBeforeConnecting(const std::string& dir) {
    StartHost({"--dir", dir, "--create"}, {std::string("QUIZLARK_PASSWORD=") + kBotPassword});
    // Waits for a line of the plug-in, not just for the connection, because the caller then checks
    // the files the plug-in creates. The loop below drops everything from the connection on.
    EXPECT_TRUE(WaitFor("the plug-in", [&] { return HostPrinted("[Quizlark] Thank you"); }));
    std::vector<std::string> lines;
    for (const std::string& line : host_->lines()) {
      if (line.find("[host] connecting to") != std::string::npos) break;
      // Cuts through the first "] ", which ends the time; the "[host] " after it stays and is part
      // of the expected lines.
      lines.push_back(line.substr(line.find("] ") + 2));  // without the time
    }
    host_.reset();
    return lines;
  }

  void Write(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }

  // A file that cannot be opened reads as an empty string, so callers that need it to exist must
  // check for that themselves.
  std::string ReadAll(const std::string& path) {
    std::stringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    return content.str();
  }
};

// Each case lists the whole summary in order, so a line too many, one missing or two swapped fail
// it. A null content leaves the file out, while an empty string creates it empty: the two lead to
// different advice, "no triviaquestions.txt in DIR" against "holds no question the plug-in
// accepts".
TEST_F(StartUpTest, SaysWhatThePluginWillFindAndWhatToDoAboutEachMissingFile) {
  const std::string shipped = std::string(QUIZLARK_BUILD_DIR) + "/examples/triviaquestions.txt";
  // Expected for name=quizbot as well as name=QuizBot, so the account is compared without regard
  // to letter case. Blanks do count: "name = QuizBot " names no account, and "name= QuizBot" names
  // one that starts with a blank.
  const std::string named =
      "[host] quizlark.cfg names the account QuizBot: phrase-triggered games start when a player "
      "says \"trivia\"";
  const std::string unnamed =
      "[host] quizlark.cfg names no account, so games start only with /trivia on: write "
      "name=QuizBot in DIR/quizlark.cfg (quizlark-admin check-config shows how each line is read)";
  const std::string mode =
      "[host] mode: phrase-triggered, the plug-in's mode at start-up (/trivia on plays "
      "continuously)";
  const std::string none = "[host] loaded 0 questions and 0 players";
  const std::string noneAccepted =
      "[host] triviaquestions.txt holds no question the plug-in accepts: quizlark-admin "
      "check-questions DIR/triviaquestions.txt says why";
  struct Case {
    const char* what;
    const char* config;              // nullptr: no quizlark.cfg
    const char* questions;           // nullptr: no triviaquestions.txt
    const char* users;               // nullptr: no triviausers.txt
    std::vector<std::string> lines;  // the whole summary, with DIR for the folder
  } cases[] = {
      {"all three, the name right",
       "name=quizbot\r\n",
       "What is the capital of France?*Paris\r\nWhat is the capital of Italy?*Rome\r\n",
       "Ann 1 40 0\r\nBob 2 3 0\r\n",
       {named, mode, "[host] loaded 2 questions and 2 players"}},
      {"no questions (saved as triviaquestions.txt.txt), no players, a mark before the name",
       "\xEF\xBB\xBFname=QuizBot\r\n",
       nullptr,
       nullptr,
       {named, mode, none,
        "[host] no triviaquestions.txt in DIR: the plug-in creates it empty and asks nothing; "
        "copy one from " +
            shipped + " or use quizlark-admin packs combine",
        "[host] no triviausers.txt in DIR: the plug-in creates it empty; the scores start from "
        "nothing"}},
      {"blanks around the name",
       "name = QuizBot \r\n",
       "",
       "",
       {unnamed, mode, none, noneAccepted}},
      {"no configuration file, no question the plug-in accepts",
       nullptr,
       "Too short*x\r\n",
       "",
       {unnamed, mode, none, "[host] no quizlark.cfg in DIR: the plug-in creates it empty",
        noneAccepted}},
      {"a blank before the name",
       "name= QuizBot\r\n",
       "",
       "",
       {"[host] quizlark.cfg names \" QuizBot\", not the account QuizBot, so games start only "
        "with /trivia on: write name=QuizBot in DIR/quizlark.cfg (quizlark-admin check-config "
        "shows how each line is read)",
        mode, none, noneAccepted}},
  };
  ASSERT_TRUE(StartServer());
  int number = 0;
  // Not const, because the expected lines are completed in place below.
  for (Case& c : cases) {
    // A fresh folder for each case, since the plug-in creates the missing files and would change
    // what a later case finds.
    const std::string dir = dir_ + "/case" + std::to_string(++number);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    if (c.config) Write(dir + "/quizlark.cfg", c.config);
    if (c.questions) Write(dir + "/triviaquestions.txt", c.questions);
    if (c.users) Write(dir + "/triviausers.txt", c.users);
    // The doubled extension must not be taken for the question file: the summary still has to say
    // 0 questions and that the file is missing.
    if (!c.questions) Write(dir + "/triviaquestions.txt.txt", "What is the capital of Peru?*Lima");
    c.lines.insert(c.lines.begin(), "[host] working in DIR");
    // Puts the real folder in place of DIR. Each search starts again at the beginning of the line,
    // so the folder's path must not contain those three letters itself.
    for (std::string& line : c.lines)
      for (size_t at; (at = line.find("DIR")) != std::string::npos;) line.replace(at, 3, dir);
    // Returns only after the plug-in has loaded, so the files checked next have had their chance
    // to be created.
    EXPECT_EQ(LinesBeforeConnecting(dir), c.lines) << c.what;
    // And the plug-in created what was missing, as the summary said.
    for (const char* file : {"quizlark.cfg", "triviaquestions.txt", "triviausers.txt"})
      EXPECT_EQ(access((dir + "/" + file).c_str(), F_OK), 0) << c.what << ": " << file;
  }
}

// A new bot's folder gets every question we ship and a configuration naming
// its account; a folder that has them keeps its own.
TEST_F(StartUpTest, StarterFilesFillOnlyWhatANewFolderLacks) {
  const std::string shipped =
      ReadAll(std::string(QUIZLARK_BUILD_DIR) + "/examples/triviaquestions.txt");
  // Without this, a missing shipped file would read as empty and could equal an empty copy in the
  // new folder.
  ASSERT_FALSE(shipped.empty());
  ASSERT_TRUE(StartServer());
  const std::string empty = dir_ + "/new", kept = dir_ + "/kept";
  ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(kept.c_str(), 0700), 0);
  // Names another account than the bot's on purpose: the file must survive even where its content
  // does not suit this login.
  Write(kept + "/quizlark.cfg", "name=Other\r\n");
  Write(kept + "/triviaquestions.txt", "What is the capital of Peru?*Lima\r\n");
  for (const std::string& dir : {empty, kept}) {
    StartHost({"--dir", dir, "--create", "--starter-files"},
              {std::string("QUIZLARK_PASSWORD=") + kBotPassword});
    // The summary comes before this line, so once it is printed, the absence of a complaint about
    // the questions means something.
    ASSERT_TRUE(WaitFor("the login", [&] { return HostPrinted("[host] connecting to"); }));
    EXPECT_FALSE(HostPrinted("no triviaquestions.txt")) << dir;
    host_.reset();
  }
  EXPECT_EQ(ReadAll(empty + "/quizlark.cfg"), "name=QuizBot\r\n");
  EXPECT_EQ(ReadAll(empty + "/triviaquestions.txt"), shipped);
  EXPECT_EQ(ReadAll(kept + "/quizlark.cfg"), "name=Other\r\n");
  EXPECT_EQ(ReadAll(kept + "/triviaquestions.txt"), "What is the capital of Peru?*Lima\r\n");
}

// Refused before the login, with the path and the system's reason: the
// server never sees the bot.
TEST_F(StartUpTest, RefusesAFolderItCannotEnterOrWriteBeforeLoggingIn) {
  ASSERT_TRUE(StartServer());
  const std::string locked = dir_ + "/read-only";
  // The mode lets anyone enter and list the folder but not write in it. Root would pass over these
  // bits, which is why the host below is started unprivileged.
  ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);  // nobody may reach it
  struct Case {
    std::string dir;
    std::string error;
  } cases[] = {
      {dir_ + "/absent",
       "[host] cannot enter the directory " + dir_ + "/absent: No such file or directory"},
      {locked, "[host] cannot write in " + locked +
                   " (Permission denied): the bot saves its players there after every correct "
                   "answer; let its user write there"},
  };
  for (const Case& c : cases) {
    StartHost({"--dir", c.dir}, {std::string("QUIZLARK_PASSWORD=") + kBotPassword}, true);
    // The host has to end by itself within 10 s; one that went on to connect would still be
    // running and fail here.
    EXPECT_EQ(host_->WaitExit(10000), kExitUsage) << c.dir;
    EXPECT_THAT(host_->lines(), Contains(EndsWith(c.error)));
    EXPECT_FALSE(HostPrinted("connecting to")) << c.dir;
  }
  // The server ran all along and logs each login, so a count of 0 shows that no case got that far.
  EXPECT_EQ(ServerLogged("login "), 0);
  // Nor may the attempt leave a players file behind in the folder.
  EXPECT_EQ(access((locked + "/triviausers.txt").c_str(), F_OK), -1);
}

// A data file that is no regular file would hold the start-up for good (a
// FIFO) or fill the memory (/dev/zero): refused at once, with what it is.
TEST_F(StartUpTest, RefusesADataFileThatIsNoRegularFile) {
  ASSERT_TRUE(StartServer());
  const std::string tail =
      ", not a regular file: the plug-in reads each of its three files whole at start-up; put a "
      "plain file there, or none";
  struct Case {
    const char* file;
    // Puts the odd file at the path and returns 0 on success, as symlink, mkfifo and mkdir do.
    // symlink succeeds even when its target does not exist, which the last case relies on.
    std::function<int(const std::string& path)> plant;
    std::string error;
  } cases[] = {
      {"triviaquestions.txt",
       [](const std::string& path) { return symlink("/dev/zero", path.c_str()); },
       "is a link to /dev/zero, a character device" + tail},
      {"triviausers.txt", [](const std::string& path) { return mkfifo(path.c_str(), 0600); },
       "is a FIFO" + tail},
      {"quizlark.cfg", [](const std::string& path) { return mkdir(path.c_str(), 0700); },
       "is a folder" + tail},
      {"triviausers.txt",
       [](const std::string& path) { return symlink("/nowhere/users", path.c_str()); },
       "is a link to /nowhere/users, which does not exist: the plug-in would create its file "
       "there; put a plain file in the link's place, or none"},
  };
  for (const Case& c : cases) {
    // The case's index names its folder, 0 to 3, because triviausers.txt comes up twice. The
    // subtraction works only while c is a reference into the array, not a copy.
    const std::string dir = dir_ + "/" + std::to_string(&c - cases);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(c.plant(dir + "/" + c.file), 0) << c.error;
    StartHost({"--dir", dir}, {std::string("QUIZLARK_PASSWORD=") + kBotPassword});
    // Opening a FIFO to read waits for a writer that never comes, so a host that tried it would
    // miss this deadline instead of returning the status.
    EXPECT_EQ(host_->WaitExit(10000), kExitUsage) << c.error;
    // The message has to give the path inside the data folder, also where that is a link; the
    // target appears only in the reason after it.
    EXPECT_THAT(host_->lines(), Contains(EndsWith("[host] " + dir + "/" + c.file + " " + c.error)));
    EXPECT_FALSE(HostPrinted("connecting to")) << c.error;
  }
  EXPECT_EQ(ServerLogged("login "), 0);
}

// A second bot on the folder of a running one is refused, whatever path
// names the folder; once the first is killed, its lock is free at once.
TEST_F(StartUpTest, OneBotPerFolderByAnyPathAndAKilledBotsLockIsFreeAtOnce) {
  ASSERT_TRUE(StartServer());
  StartHost({"--create"}, {std::string("QUIZLARK_PASSWORD=") + kBotPassword});
  // Waits until the first host is past its start-up checks, or the next one could get to the
  // folder before it.
  ASSERT_TRUE(WaitFor("the first bot", [&] { return HostPrinted("[host] connecting to"); }));
  // Moved out so that StartHost can use host_ for the next ones while the first keeps running.
  std::unique_ptr<ChildProcess> first = std::move(host_);
  char real[PATH_MAX];
  // The refusal names the resolved folder, the same for each path tried, so the expected text
  // needs it too.
  ASSERT_NE(realpath(dir_.c_str(), real), nullptr);
  // Lies beside the folder, not in it, so the test removes it itself at the end.
  const std::string link = dir_ + "-link";
  ASSERT_EQ(symlink(dir_.c_str(), link.c_str()), 0);
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // Makes "./" mean the data folder for the hosts started from here; the old directory is restored
  // after the loop.
  ASSERT_EQ(chdir(dir_.c_str()), 0);  // the hosts start here
  const std::string refusal = "[host] another Quizlark (process " + std::to_string(first->pid()) +
                              ") uses " + real +
                              "; two bots on one folder overwrite each other's scores";
  // The last path leaves the folder and comes back by its own name: /tmp/x becomes /tmp/x/../x.
  // Comparing the paths as text would miss all four.
  for (const std::string& path :
       {link, std::string("./"), dir_ + "/", dir_ + "/../" + dir_.substr(dir_.rfind('/') + 1)}) {
    StartHost({"--dir", path}, {std::string("QUIZLARK_PASSWORD=") + kBotPassword});
    // A status of its own, different from the one for an unusable folder, tells a caller that
    // another bot is running.
    EXPECT_EQ(host_->WaitExit(10000), kExitFolderInUse) << path;
    EXPECT_THAT(host_->lines(), Contains(EndsWith(refusal))) << path;
    EXPECT_FALSE(HostPrinted("working in")) << path;
  }
  EXPECT_EQ(chdir(cwd), 0);

  // SIGKILL cannot be caught, so the host gets no chance to tidy up: whatever it leaves behind
  // must not keep the next one out.
  first->Signal(SIGKILL);
  // A death by signal is reported as 128 plus its number, here 128 + 9 = 137. Waiting for it also
  // makes sure that the process is gone before the next start.
  EXPECT_EQ(first->WaitExit(10000), 128 + SIGKILL);
  StartHost({"--dir", link}, {std::string("QUIZLARK_PASSWORD=") + kBotPassword});
  EXPECT_TRUE(WaitFor("the second bot", [&] { return HostPrinted("[host] connecting to"); }));
  // Started through the link, yet it reports the resolved folder.
  EXPECT_TRUE(HostPrinted(std::string("[host] working in ") + real));
  EXPECT_FALSE(HostPrinted("another Quizlark"));
  unlink(link.c_str());
}

}  // namespace
