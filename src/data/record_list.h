// RecordList: the system's one container. A singly linked list of references
// to records, insertion at the front only, newest first, with one cursor
// built into the list. Every walk is Rewind, then CurrentItem and Advance
// until AtEnd; walks of one list never nest. The list owns its nodes, never
// its records.
#pragma once

#include <stdint.h>

#include <new>

template <typename Record>
struct RecordList {
  struct Node {
    Record* item;
    Node* next;
  };
  Node* first = nullptr;
  Node* cursor = nullptr;  // none: at the end
  int32_t count = 0;
};

// Returns false, changing nothing, when no memory is left for the node.
template <typename Record>
bool PushFront(RecordList<Record>& list, Record* item) {
  auto* node = new (std::nothrow) typename RecordList<Record>::Node{item, list.first};
  if (!node) return false;
  list.first = node;
  ++list.count;
  return true;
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
    delete node;
  }
}

template <typename Record>
void Clear(RecordList<Record>& list) {
  while (list.first) {
    auto* node = list.first;
    list.first = node->next;
    delete node;
  }
  list.cursor = nullptr;
  list.count = 0;
}

template <typename Record>
void Rewind(RecordList<Record>& list) {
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

// Removes and frees every record, one at a time through the cursor.
template <typename Record, typename FreeRecord>
void DiscardAll(RecordList<Record>& list, FreeRecord freeRecord) {
  Rewind(list);
  while (!AtEnd(list)) {
    Record* record = CurrentItem(list);
    RemoveItem(list, record);
    freeRecord(record);
  }
}

// The one form of walk: every record from the newest to the oldest.
template <typename Record, typename Visit>
void ForEach(RecordList<Record>& list, Visit visit) {
  for (Rewind(list); !AtEnd(list); Advance(list)) visit(CurrentItem(list));
}
