// The save as the disk sees it: this host supplies the two Windows calls of
// the swap itself and writes down what stands on the disk at each, so the
// order write, flush, close, swap is checked, and a failed flush fails.
#include <dirent.h>
#include <sys/stat.h>

#include "1_platform/platform_control.h"
#include "common/plugin_fixture.h"

namespace {

// Records the order in which a save reaches the disk by standing in for the flush and swap calls
// that the plug-in makes. A correct answer in chat triggers the save; each replacement first
// appends a line to the shared log describing the disk at that moment, then does the real work on
// the local file system. The tests compare that log and the resulting files, and can make the
// flush fail through a flag. Both the log and the flag are global, so SetUp() resets them for each
// test.
const char kUsersFile[] = "triviausers.txt";
const char kNewUsersFile[] = "triviausers.txt.new";

std::vector<std::string> calls;
bool flushFails = false;

// On this platform the handle value is simply the file descriptor number.
int DescriptorOf(HANDLE file) { return int(intptr_t(file)); }

// Whether the process still holds a descriptor open on `path`.
bool OpenInProcess(const char* path) {
  struct stat wanted;
  if (stat(path, &wanted) != 0) return false;
  bool open = false;
  DIR* descriptors = opendir("/proc/self/fd");
  // Each entry is the number of an open descriptor. Device and inode are compared instead of
  // names, so the file is recognised whatever path it was opened by. The dot entries and the
  // descriptor used for this very listing are passed over.
  while (const dirent* entry = descriptors ? readdir(descriptors) : nullptr) {
    struct stat status;
    const int descriptor = atoi(entry->d_name);
    if (entry->d_name[0] != '.' && descriptor != dirfd(descriptors) &&
        fstat(descriptor, &status) == 0 && status.st_dev == wanted.st_dev &&
        status.st_ino == wanted.st_ino)
      open = true;
  }
  if (descriptors) closedir(descriptors);
  return open;
}

// Tells whether the handle and the path lead to the same file, again by device and inode; if
// either lookup fails the answer is no.
bool IsFile(HANDLE file, const char* path) {
  struct stat byHandle, byName;
  return fstat(DescriptorOf(file), &byHandle) == 0 && stat(path, &byName) == 0 &&
         byHandle.st_dev == byName.st_dev && byHandle.st_ino == byName.st_ino;
}

}  // namespace

extern "C" BOOL FlushFileBuffers(HANDLE file) {
  // Logged before the outcome is decided, so a flush that is made to fail still leaves its entry.
  // Reading the file by name shows whether the whole content had been written by then.
  calls.push_back(std::string("flush ") + (IsFile(file, kNewUsersFile) ? kNewUsersFile : "?") +
                  " holding " + ReadFile(kNewUsersFile));
  return !flushFails && fdatasync(DescriptorOf(file)) == 0;
}

extern "C" BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  const DWORD wanted = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  // The check for an open descriptor has to come before the rename, because afterwards the old
  // name no longer exists.
  calls.push_back(std::string("swap ") + from + " to " + to +
                  (OpenInProcess(from) ? ", still open" : ", closed") +
                  ((flags & wanted) == wanted ? ", write-through" : ", lazily"));
  return rename(from, to) == 0;
}

namespace {

using ::testing::ElementsAre;

class DurableSaveTest : public ChannelTest {
 protected:
  void SetUp() override {
    // Must precede the base SetUp(), so that Ann is already on file when the plug-in loads.
    WriteFile(kUsersFile, "Ann 1 10 0\r\n");
    ChannelTest::SetUp();
    // Drops whatever was logged during loading, so the tests count only the calls made by their
    // own answers.
    calls.clear();
    flushFails = false;
    hostkit::Command("trivia on");
    hostkit::Advance(5000);
    hostkit::ClearRecording();
  }
};

TEST_F(DurableSaveTest, TheWholeFileIsFlushedAndClosedBeforeTheSwap) {
  const uint64_t now = WallNow();
  hostkit::Talk("Bob", "paris");
  const std::string saved = "Bob 1 3 " + std::to_string(now) + "\r\nAnn 1 10 0\r\n";
  EXPECT_THAT(calls, ElementsAre("flush triviausers.txt.new holding " + saved,
                                 "swap triviausers.txt.new to triviausers.txt, closed, "
                                 "write-through"));
  EXPECT_EQ(ReadFile(kUsersFile), saved);
}

TEST_F(DurableSaveTest, AFailedFlushIsAFailedSave) {
  flushFails = true;
  hostkit::Talk("Bob", "paris");
  // The single entry is the flush itself: after it fails the old file must stay in place and the
  // new one must be removed.
  ASSERT_EQ(calls.size(), 1u);  // no swap
  EXPECT_EQ(ReadFile(kUsersFile), "Ann 1 10 0\r\n");
  EXPECT_FALSE(FileExists(kNewUsersFile));
  ASSERT_FALSE(hostkit::Recorded().console.empty());
  EXPECT_EQ(hostkit::Recorded().console.back().message, "Could not save triviausers.txt");
  EXPECT_EQ(hostkit::Recorded().console.back().colour, 4u);

  flushFails = false;
  int64_t nextQuestion;
  ASSERT_TRUE(PlatformNextExpiry(&nextQuestion));
  // Jumps exactly to the next timer expiry, at which the next question opens and can be answered.
  hostkit::Advance(nextQuestion - hostkit::NowMs());
  const uint64_t now = WallNow();
  hostkit::Talk("Bob", "paris");
  // Bob has 6 points, 3 from each answer: the score whose save failed was kept in memory and
  // reaches the disk with the next successful save.
  EXPECT_EQ(ReadFile(kUsersFile), "Bob 1 6 " + std::to_string(now) + "\r\nAnn 1 10 0\r\n");
}

}  // namespace
