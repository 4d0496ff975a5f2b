// The record list: insertion at the front, one cursor, removal by identity.
#include "2_data/record_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using ::testing::ElementsAre;

// Walks with the list's own cursor, so it leaves the cursor at the end and must not be called
// while another walk of the list is under way.
std::vector<int> Walk(data::RecordList<int>& list) {
  std::vector<int> seen;
  ForEach(list, [&](int* item) { seen.push_back(*item); });
  return seen;
}

TEST(RecordListTest, NewListIsEmpty) {
  data::RecordList<int> list;
  data::Rewind(list);
  EXPECT_TRUE(AtEnd(list));
  // CurrentItem answers null at the end of the list, so an empty list can be asked without a check
  // first.
  EXPECT_EQ(data::CurrentItem(list), nullptr);
  EXPECT_EQ(data::Count(list), 0);
}

TEST(RecordListTest, WalksNewestFirst) {
  int x = 1, y = 2, z = 3;
  data::RecordList<int> list;
  data::PushFront(list, &x);
  data::PushFront(list, &y);
  data::PushFront(list, &z);
  EXPECT_THAT(Walk(list), ElementsAre(3, 2, 1));
  EXPECT_EQ(data::Count(list), 3);
  // The records are locals that the list merely points to; Clear gives back its nodes.
  data::Clear(list);
}

TEST(RecordListTest, PushDuringAWalkIsNotMetByThatWalk) {
  int x = 1, y = 2, late = 9;
  data::RecordList<int> list;
  data::PushFront(list, &x);
  data::PushFront(list, &y);
  std::vector<int> seen;
  for (data::Rewind(list); !AtEnd(list); data::Advance(list)) {
    // Runs once, with the cursor on y. The new node goes in front of the cursor, which only moves
    // away from it.
    if (seen.empty()) data::PushFront(list, &late);
    seen.push_back(*data::CurrentItem(list));
  }
  EXPECT_THAT(seen, ElementsAre(2, 1));
  EXPECT_THAT(Walk(list), ElementsAre(9, 2, 1));
  data::Clear(list);
}

TEST(RecordListTest, RemoveItemTakesEveryNodeOfThatRecordOnly) {
  int x = 1, y = 2, twin = 2;
  data::RecordList<int> list;
  data::PushFront(list, &x);
  data::PushFront(list, &y);
  data::PushFront(list, &twin);
  // Front to back the list is now y, twin, y, x, so the removal has to take the first node and one
  // from the middle.
  data::PushFront(list, &y);
  data::RemoveItem(list, &y);  // by identity: the equal `twin` stays
  EXPECT_THAT(Walk(list), ElementsAre(2, 1));
  EXPECT_EQ(data::Count(list), 2);
  int stranger = 7;
  data::RemoveItem(list, &stranger);
  EXPECT_EQ(data::Count(list), 2);
  data::Clear(list);
}

TEST(RecordListTest, RemovingTheRecordUnderTheCursorMovesItOn) {
  int x = 1, y = 2;
  data::RecordList<int> list;
  data::PushFront(list, &x);
  data::PushFront(list, &y);
  // The newest record, y, is now under the cursor; removing it must not leave the cursor on a node
  // that is out of the list.
  data::Rewind(list);
  data::RemoveItem(list, &y);
  ASSERT_FALSE(AtEnd(list));
  EXPECT_EQ(*data::CurrentItem(list), 1);
  data::RemoveItem(list, &x);  // the last node: the cursor ends at the end
  EXPECT_TRUE(AtEnd(list));
  // Advancing at the end changes nothing.
  data::Advance(list);
  EXPECT_TRUE(AtEnd(list));
  EXPECT_EQ(data::Count(list), 0);
  data::Clear(list);
}

TEST(RecordListTest, DiscardAllFreesEveryRecordAndEmptiesTheList) {
  data::RecordList<int> list;
  // The records come from the heap because the callback given to DiscardAll deletes them.
  for (int i = 0; i < 5; ++i) data::PushFront(list, new int(i));
  int freed = 0;
  DiscardAll(list, [&](int* item) {
    ++freed;
    delete item;
  });
  EXPECT_EQ(freed, 5);
  EXPECT_EQ(data::Count(list), 0);
  EXPECT_EQ(list.first, nullptr);
  data::Clear(list);
}

TEST(RecordListTest, NodesOfRemovedRecordsServeLaterPushes) {
  // Three blocks' worth of records makes the freed nodes come from several blocks.
  std::vector<int> items(3 * data::RecordList<int>::kNodesPerBlock);
  data::RecordList<int> list;
  for (int& item : items) data::PushFront(list, &item);
  for (int& item : items) data::RemoveItem(list, &item);
  EXPECT_EQ(data::Count(list), 0);
  for (int& item : items) data::PushFront(list, &item);
  EXPECT_EQ(data::Count(list), int32_t(items.size()));
  int walked = 0;
  // The count doubles as the expected position from the back; after one mismatch it cannot reach
  // the full size.
  ForEach(list, [&](int* item) { walked += item == &items[items.size() - 1 - walked]; });
  EXPECT_EQ(walked, int(items.size()));
  data::Clear(list);
  EXPECT_EQ(list.blocks, nullptr);
}

// The list's invariants are asserted in builds with asserts (a Debug build).
#ifndef NDEBUG
TEST(RecordListDeathTest, AWalkInsideAWalkOfTheSameListStops) {
  int x = 1, y = 2;
  data::RecordList<int> list;
  data::PushFront(list, &x);
  data::PushFront(list, &y);
  data::RecordList<int> other;
  data::PushFront(other, &x);
  ForEach(list, [&](int*) { ForEach(other, [](int*) {}); });  // another list may be walked
  // The death happens in a child process, so the list here is intact and can still be cleared.
  EXPECT_DEATH(ForEach(list, [&](int*) { ForEach(list, [](int*) {}); }), "never nest");
  data::Clear(list);
  data::Clear(other);
}

TEST(RecordListDeathTest, DiscardingARecordListedTwiceStops) {
  int x = 1;
  data::RecordList<int> list;
  data::PushFront(list, &x);
  data::PushFront(list, &x);
  // Discarding x through both nodes would free it twice.
  EXPECT_DEATH(DiscardAll(list, [](int*) {}), "in its list once");
  data::Clear(list);
}
#endif

}  // namespace
