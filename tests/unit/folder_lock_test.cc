// The folder lock: one holder per folder by any path to it, across processes
// and within one, free at once when its holder dies, and never a link
// followed.
#include "2_data/folder_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/failing_calls.h"
#include "common/folder_holder.h"
#include "common/scratch_directory.h"

namespace {

using Result = data::FolderLockResult;

std::string OwnId() { return std::to_string(getpid()); }

class FolderLockTest : public ::testing::Test {
 protected:
  void TearDown() override {
    data::ReleaseFolder(&lock_);
    failingcalls::FailLocking(false);
  }

  // LockFolder by `path`, released at once when it was taken.
  static Result TryLock(const std::string& path, uint32_t* holder = nullptr) {
    data::FolderLock lock;
    const Result result = data::LockFolder(path.c_str(), &lock);
    if (holder) *holder = lock.holderProcess;
    data::ReleaseFolder(&lock);
    return result;
  }

  ScratchDirectory directory_;
  data::FolderLock lock_;
};

TEST_F(FolderLockTest, TakenWritesTheOwnIdOverAnyLeftByAnEarlierHolder) {
  WriteFile(data::kFolderLockFile, "4294967295\r\nleft over\r\n");
  ASSERT_EQ(data::LockFolder("", &lock_), Result::kLocked);
  EXPECT_EQ(lock_.holderProcess, uint32_t(getpid()));
  EXPECT_EQ(ReadFile(data::kFolderLockFile), OwnId() + "\r\n");
  data::ReleaseFolder(&lock_);
  EXPECT_EQ(lock_.file, INVALID_HANDLE_VALUE);
  data::ReleaseFolder(&lock_);  // a second release does nothing
  EXPECT_EQ(TryLock(""), Result::kLocked);
}

// Every path to the folder names the same lock: a second open conflicts,
// in this process too, and reads the holder's id.
TEST_F(FolderLockTest, EveryPathToTheFolderIsRefusedWhileItIsHeld) {
  mkdir("data", 0777);
  symlink("data", "link");
  const std::string absolute = directory_.path() + "/data";
  ASSERT_EQ(data::LockFolder(absolute.c_str(), &lock_), Result::kLocked);
  ASSERT_EQ(chdir("data"), 0);
  for (const std::string& path :
       {std::string(""), std::string("."), std::string("./"), absolute, absolute + "/",
        std::string("../link"), std::string("../link/"), std::string("../data/../link")}) {
    uint32_t holder = 0;
    EXPECT_EQ(TryLock(path, &holder), Result::kHeldElsewhere) << path;
    EXPECT_EQ(holder, uint32_t(getpid())) << path;
  }
  data::ReleaseFolder(&lock_);
  EXPECT_EQ(TryLock("../link"), Result::kLocked);
}

TEST_F(FolderLockTest, AnotherProcessHoldsItUntilItIsKilled) {
  FolderHolder other("");
  ASSERT_TRUE(other.took());
  uint32_t holder = 0;
  EXPECT_EQ(TryLock(directory_.path(), &holder), Result::kHeldElsewhere);
  EXPECT_EQ(holder, uint32_t(other.pid()));
  other.Kill();
  // Free at once: nothing of the dead holder is left to wait for.
  ASSERT_EQ(data::LockFolder("", &lock_), Result::kLocked);
  EXPECT_EQ(ReadFile(data::kFolderLockFile), OwnId() + "\r\n");
}

// What a holder's file may hold, as the others read it.
TEST_F(FolderLockTest, TheHoldersIdAsReadFromTheFile) {
  struct Case {
    const char* content;
    uint32_t holder;
  } cases[] = {
      {"", 0},
      {"12\r\n", 12},
      {"12", 12},
      {"x12\r\n", 0},
      {"4294967295\r\n", 4294967295u},
      {"4294967296\r\n", 0},  // beyond any id
      {"99999999999999999999999\r\n", 0},
  };
  ASSERT_EQ(data::LockFolder("", &lock_), Result::kLocked);
  for (const Case& c : cases) {
    WriteFile(data::kFolderLockFile, c.content);
    uint32_t holder = 1;
    EXPECT_EQ(TryLock("", &holder), Result::kHeldElsewhere) << c.content;
    EXPECT_EQ(holder, c.holder) << c.content;
  }
}

TEST_F(FolderLockTest, CannotOpen) {
  mkdir("lock-is-a-folder", 0777);
  mkdir("lock-is-a-folder/quizlark.lock", 0777);
  mkdir("lock-is-a-link", 0777);
  WriteFile("precious.txt", "keep me\r\n");
  symlink("../precious.txt", "lock-is-a-link/quizlark.lock");
  mkdir("dangling", 0777);
  symlink("../nowhere.txt", "dangling/quizlark.lock");
  for (const std::string& folder : {std::string("no-such-folder"), std::string("lock-is-a-folder"),
                                    std::string("lock-is-a-link"), std::string("dangling")})
    EXPECT_EQ(TryLock(folder), Result::kCannotOpen) << folder;
  EXPECT_EQ(ReadFile("precious.txt"), "keep me\r\n");
  EXPECT_FALSE(FileExists("nowhere.txt"));
}

// A lock path has at most 1023 characters: a folder whose lock path is just
// that long is locked; the same folder by a path one character longer is not.
TEST_F(FolderLockTest, TheLongestPathThatFits) {
  const std::string part(200, 'a');
  std::string folder = part;
  for (int depth = 1; depth < 5; ++depth) folder += "/" + part;
  folder += "/" + std::string(1023 - (sizeof "/quizlark.lock" - 1) - folder.size() - 1, 'b');
  ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
  ASSERT_EQ((folder + "/quizlark.lock").size(), 1023u);
  EXPECT_EQ(TryLock(folder), Result::kLocked);
  EXPECT_EQ(TryLock(part + "/" + folder.substr(part.size())), Result::kCannotOpen);
}

TEST_F(FolderLockTest, AFileSystemWithoutLocks) {
  failingcalls::FailLocking(true);
  ASSERT_EQ(data::LockFolder("", &lock_), Result::kNoLocking);
  EXPECT_EQ(lock_.file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(lock_.holderProcess, 0u);
  failingcalls::FailLocking(false);
  EXPECT_EQ(TryLock(""), Result::kLocked);  // nothing was left held
}

}  // namespace
