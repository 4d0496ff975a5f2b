// The host's own emotes followed to their echoes: parts in order make one
// whole event, nothing is made up, and a missing echo is told once.
#include "echo_tracker.h"

#include <gtest/gtest.h>

namespace {

using headless::EchoTracker;
using Echo = EchoTracker::Echo;

TEST(EchoTrackerTest, PartsEchoedInOrderGiveTheWholeTextOnce) {
  EchoTracker tracker;
  const std::string line = "/me Q: What  is it?  ";
  tracker.Expect(line, {"/me Q: What  is", "/me it?  "});
  tracker.Sent("/me Q: What  is", 0);
  std::string whole;
  // The second part has not left the host yet: its echo is not one of ours.
  EXPECT_EQ(tracker.OnEcho("it?", &whole), Echo::kNotFollowed);
  EXPECT_EQ(tracker.OnEcho("Q: What is", &whole), Echo::kPart);
  tracker.Sent("/me it?  ", 100);
  EXPECT_EQ(tracker.OnEcho("it? ", &whole), Echo::kNotFollowed);  // not as the server folds
  EXPECT_EQ(tracker.OnEcho("it?", &whole), Echo::kWhole);
  EXPECT_EQ(whole, "Q: What  is it?  ");  // exactly what the plug-in sent
  EXPECT_EQ(tracker.OnEcho("it?", &whole), Echo::kNotFollowed);
}

TEST(EchoTrackerTest, AnEmoteWhoseEchoWasLostGivesWayToTheNextOne) {
  EchoTracker tracker;
  tracker.Expect("/me Hint: P----", {"/me Hint: P----"});
  tracker.Expect("/me Hint: Pa---", {"/me Hint: Pa---"});
  tracker.Sent("/me Hint: P----", 0);
  tracker.Sent("/me Hint: Pa---", 0);
  std::string whole;
  EXPECT_EQ(tracker.OnEcho("Hint: Pa---", &whole), Echo::kWhole);
  EXPECT_EQ(whole, "Hint: Pa---");
  // The first one is no longer followed, and no stall is told for it.
  EXPECT_EQ(tracker.OnEcho("Hint: P----", &whole), Echo::kNotFollowed);
  EXPECT_TRUE(tracker.TakeStalled(EchoTracker::kStallMs).empty());
  EXPECT_EQ(tracker.NextStallMs(), std::nullopt);
}

TEST(EchoTrackerTest, AStallIsToldOnceAtThirtySecondsAfterThePartWasSent) {
  EchoTracker tracker;
  tracker.Expect("/me Q: one two", {"/me Q: one", "/me two"});
  EXPECT_EQ(tracker.NextStallMs(), std::nullopt);  // nothing sent yet
  tracker.Sent("/me Q: one", 1000);
  std::string whole;
  ASSERT_EQ(tracker.OnEcho("Q: one", &whole), Echo::kPart);
  tracker.Sent("/me two", 5000);
  EXPECT_EQ(tracker.NextStallMs(), 5000 + EchoTracker::kStallMs);
  EXPECT_TRUE(tracker.TakeStalled(5000 + EchoTracker::kStallMs - 1).empty());
  EXPECT_EQ(tracker.TakeStalled(5000 + EchoTracker::kStallMs),
            std::vector<std::string>{"/me Q: one two"});
  EXPECT_TRUE(tracker.TakeStalled(5000 + 2 * EchoTracker::kStallMs).empty());
  EXPECT_EQ(tracker.NextStallMs(), std::nullopt);
  // A late echo still completes the line.
  EXPECT_EQ(tracker.OnEcho("two", &whole), Echo::kWhole);
}

TEST(EchoTrackerTest, ResetAndTheBoundForgetWhatCanNoLongerComeBack) {
  EchoTracker tracker;
  std::string whole;
  tracker.Expect("/me first", {"/me first"});
  for (size_t line = 0; line < EchoTracker::kMaxFollowed; ++line)
    tracker.Expect("/me later", {"/me later"});
  for (size_t line = 0; line <= EchoTracker::kMaxFollowed; ++line) tracker.Sent("/me later", 0);
  EXPECT_EQ(tracker.OnEcho("first", &whole), Echo::kNotFollowed);  // beyond the bound
  EXPECT_EQ(tracker.OnEcho("later", &whole), Echo::kWhole);
  tracker.Reset();
  EXPECT_EQ(tracker.OnEcho("later", &whole), Echo::kNotFollowed);
  tracker.Expect("/me    ", {"/me    "});  // the server echoes no blank emote
  tracker.Sent("/me    ", 0);
  tracker.Expect("/me later", {"/me later"});
  tracker.Sent("/me    ", 0);  // leaves the next emote unsent
  EXPECT_EQ(tracker.NextStallMs(), std::nullopt);
}

}  // namespace
