// The record list: insertion at the front, one cursor, removal by identity.
#include "2_data/record_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using ::testing::ElementsAre;

std::vector<int> Walk(RecordList<int>& list) {
  std::vector<int> seen;
  ForEach(list, [&](int* item) { seen.push_back(*item); });
  return seen;
}

TEST(RecordListTest, NewListIsEmpty) {
  RecordList<int> list;
  Rewind(list);
  EXPECT_TRUE(AtEnd(list));
  EXPECT_EQ(CurrentItem(list), nullptr);
  EXPECT_EQ(Count(list), 0);
}

TEST(RecordListTest, WalksNewestFirst) {
  int x = 1, y = 2, z = 3;
  RecordList<int> list;
  PushFront(list, &x);
  PushFront(list, &y);
  PushFront(list, &z);
  EXPECT_THAT(Walk(list), ElementsAre(3, 2, 1));
  EXPECT_EQ(Count(list), 3);
  Clear(list);
}

TEST(RecordListTest, PushDuringAWalkIsNotMetByThatWalk) {
  int x = 1, y = 2, late = 9;
  RecordList<int> list;
  PushFront(list, &x);
  PushFront(list, &y);
  std::vector<int> seen;
  for (Rewind(list); !AtEnd(list); Advance(list)) {
    if (seen.empty()) PushFront(list, &late);
    seen.push_back(*CurrentItem(list));
  }
  EXPECT_THAT(seen, ElementsAre(2, 1));
  EXPECT_THAT(Walk(list), ElementsAre(9, 2, 1));
  Clear(list);
}

TEST(RecordListTest, RemoveItemTakesEveryNodeOfThatRecordOnly) {
  int x = 1, y = 2, twin = 2;
  RecordList<int> list;
  PushFront(list, &x);
  PushFront(list, &y);
  PushFront(list, &twin);
  PushFront(list, &y);
  RemoveItem(list, &y);  // by identity: the equal `twin` stays
  EXPECT_THAT(Walk(list), ElementsAre(2, 1));
  EXPECT_EQ(Count(list), 2);
  int stranger = 7;
  RemoveItem(list, &stranger);
  EXPECT_EQ(Count(list), 2);
  Clear(list);
}

TEST(RecordListTest, RemovingTheRecordUnderTheCursorMovesItOn) {
  int x = 1, y = 2;
  RecordList<int> list;
  PushFront(list, &x);
  PushFront(list, &y);
  Rewind(list);
  RemoveItem(list, &y);
  ASSERT_FALSE(AtEnd(list));
  EXPECT_EQ(*CurrentItem(list), 1);
  RemoveItem(list, &x);  // the last node: the cursor ends at the end
  EXPECT_TRUE(AtEnd(list));
  Advance(list);
  EXPECT_TRUE(AtEnd(list));
  EXPECT_EQ(Count(list), 0);
  Clear(list);
}

TEST(RecordListTest, DiscardAllFreesEveryRecordAndEmptiesTheList) {
  RecordList<int> list;
  for (int i = 0; i < 5; ++i) PushFront(list, new int(i));
  int freed = 0;
  DiscardAll(list, [&](int* item) {
    ++freed;
    delete item;
  });
  EXPECT_EQ(freed, 5);
  EXPECT_EQ(Count(list), 0);
  EXPECT_EQ(list.first, nullptr);
  Clear(list);
}

TEST(RecordListTest, NodesOfRemovedRecordsServeLaterPushes) {
  std::vector<int> items(3 * RecordList<int>::kNodesPerBlock);
  RecordList<int> list;
  for (int& item : items) PushFront(list, &item);
  for (int& item : items) RemoveItem(list, &item);
  EXPECT_EQ(Count(list), 0);
  for (int& item : items) PushFront(list, &item);
  EXPECT_EQ(Count(list), int32_t(items.size()));
  int walked = 0;
  ForEach(list, [&](int* item) { walked += item == &items[items.size() - 1 - walked]; });
  EXPECT_EQ(walked, int(items.size()));
  Clear(list);
  EXPECT_EQ(list.blocks, nullptr);
}

// The list's invariants are asserted in builds with asserts (a Debug build).
#ifndef NDEBUG
TEST(RecordListDeathTest, AWalkInsideAWalkOfTheSameListStops) {
  int x = 1, y = 2;
  RecordList<int> list;
  PushFront(list, &x);
  PushFront(list, &y);
  RecordList<int> other;
  PushFront(other, &x);
  ForEach(list, [&](int*) { ForEach(other, [](int*) {}); });  // another list may be walked
  EXPECT_DEATH(ForEach(list, [&](int*) { ForEach(list, [](int*) {}); }), "never nest");
  Clear(list);
  Clear(other);
}

TEST(RecordListDeathTest, DiscardingARecordListedTwiceStops) {
  int x = 1;
  RecordList<int> list;
  PushFront(list, &x);
  PushFront(list, &x);
  EXPECT_DEATH(DiscardAll(list, [](int*) {}), "in its list once");
  Clear(list);
}
#endif

}  // namespace
