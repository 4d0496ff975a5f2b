// RecordList: the system's one container. A singly linked list of references
// to records, insertion at the front only, newest first, with one cursor
// built into the list. Every walk is Rewind, then CurrentItem and Advance
// until AtEnd; walks of one list never nest. The list owns its nodes, never
// its records.
#pragma once

#include <assert.h>
#include <stdint.h>

#include <algorithm>
#include <new>
#include <vector>

namespace data {

template <typename Record>
struct RecordList {
  struct Node {
    Record* item;
    Node* next;
  };
  // Nodes come from blocks of many, so a list of a million records is not a
  // million allocations; removed nodes wait in `spare` for the next push.
  static constexpr uint32_t kNodesPerBlock = 4096;
  struct NodeBlock {
    NodeBlock* next;
    Node nodes[kNodesPerBlock];
  };

  Node* first = nullptr;
  Node* cursor = nullptr;  // none: at the end
  int32_t count = 0;
  Node* spare = nullptr;
  NodeBlock* blocks = nullptr;  // the newest first
  uint32_t usedInNewest = 0;
};

// Returns false, changing nothing, when no memory is left for the node.
template <typename Record>
bool PushFront(RecordList<Record>& list, Record* item) {
  using List = RecordList<Record>;
  typename List::Node* node = list.spare;
  if (node) {
    list.spare = node->next;
  } else {
    if (!list.blocks || list.usedInNewest == List::kNodesPerBlock) {
      auto* block = new (std::nothrow) typename List::NodeBlock;
      if (!block) return false;
      block->next = list.blocks;
      list.blocks = block;
      list.usedInNewest = 0;
    }
    node = &list.blocks->nodes[list.usedInNewest++];
  }
  *node = typename List::Node{item, list.first};
  list.first = node;
  ++list.count;
  return true;
}

template <typename Record>
void ReleaseNode(RecordList<Record>& list, typename RecordList<Record>::Node* node) {
  node->next = list.spare;
  list.spare = node;
}

// Unlinks every node that refers to this very record; a cursor on a removed
// node moves on to the node after it.
template <typename Record>
void RemoveItem(RecordList<Record>& list, const Record* item) {
  auto** link = &list.first;
  while (*link) {
    auto* node = *link;
    if (node->item != item) {
      link = &node->next;
      continue;
    }
    *link = node->next;
    --list.count;
    if (list.cursor == node) list.cursor = node->next;
    ReleaseNode(list, node);
  }
}

// Frees every node; the records stay.
template <typename Record>
void Clear(RecordList<Record>& list) {
  while (auto* block = list.blocks) {
    list.blocks = block->next;
    delete block;
  }
  list = RecordList<Record>();
}

// Starts a walk. The cursor is at the end between walks, so a walk that
// starts while it is not is one nested in another, which would end both.
template <typename Record>
void Rewind(RecordList<Record>& list) {
  assert(!list.cursor && "walks of one list never nest");
  list.cursor = list.first;
}

template <typename Record>
void Advance(RecordList<Record>& list) {
  if (list.cursor) list.cursor = list.cursor->next;
}

template <typename Record>
bool AtEnd(const RecordList<Record>& list) {
  return list.cursor == nullptr;
}

template <typename Record>
Record* CurrentItem(const RecordList<Record>& list) {
  return list.cursor ? list.cursor->item : nullptr;
}

template <typename Record>
int32_t Count(const RecordList<Record>& list) {
  return list.count;
}

// Whether no record is in the list twice. For asserts only: it copies and
// sorts the references.
template <typename Record>
bool EachRecordOnce(const RecordList<Record>& list) {
  std::vector<const Record*> items;
  for (auto* node = list.first; node; node = node->next) items.push_back(node->item);
  std::sort(items.begin(), items.end());
  return std::adjacent_find(items.begin(), items.end()) == items.end();
}

// Removes and frees every record, front first. Each record is in the list
// once, so unlinking the front node is the removal; one walk in all, where
// removing by identity would search the rest of the list for every record.
template <typename Record, typename FreeRecord>
void DiscardAll(RecordList<Record>& list, FreeRecord freeRecord) {
  assert(EachRecordOnce(list) && "a record is in its list once");
  while (auto* node = list.first) {
    list.first = node->next;
    --list.count;
    freeRecord(node->item);
    ReleaseNode(list, node);
  }
  list.cursor = nullptr;
}

// The one form of walk: every record from the newest to the oldest.
template <typename Record, typename Visit>
void ForEach(RecordList<Record>& list, Visit visit) {
  for (Rewind(list); !AtEnd(list); Advance(list)) visit(CurrentItem(list));
}

}  // namespace data
