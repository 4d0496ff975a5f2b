// A host process that defines a Windows call itself gets its own used: the
// plug-in imports it by name, as a DLL imports the system's. Here the host's
// clock stands still on 2030-05-06 07:08:09.010 UTC.
#include "common/plugin_fixture.h"

extern "C" void GetSystemTime(SYSTEMTIME* time) { *time = SYSTEMTIME{2030, 5, 1, 6, 7, 8, 9, 10}; }

namespace {

class HostClockTest : public ChannelTest {};

TEST_F(HostClockTest, TheHostsOwnClockStampsTheAnswer) {
  hostkit::Command("trivia on");
  hostkit::Advance(5000);
  hostkit::Talk("Ann", "paris");
  EXPECT_EQ(ReadFile("triviausers.txt"), "Ann 1 3 135487552890100000\r\n");
}

}  // namespace
