/*
 * Pieces are cut from the newest block of a linked list, a new block being added when the piece
 * does not fit, and are freed only together with the whole list.
 */
#include "2_data/block_storage.h"

#include <stdlib.h>

namespace data {

namespace {
constexpr size_t kBlockSize = size_t(1) << 20;
}

void* Carve(BlockStorage* storage, size_t size, size_t alignment) {
  StorageBlock* block = storage->newest;
  // Rounds up to the alignment: 13 bytes used at alignment 8 start at 16.
  size_t start = block ? (block->used + alignment - 1) & ~(alignment - 1) : 0;
  if (!block || start + size > block->size) {
    const size_t room = size > kBlockSize ? size : kBlockSize;
    block = static_cast<StorageBlock*>(malloc(offsetof(StorageBlock, bytes) + room));
    if (!block) return nullptr;
    block->next = storage->newest;
    block->used = 0;
    block->size = room;
    storage->newest = block;
    start = 0;
  }
  block->used = start + size;
  return block->bytes + start;
}

void FreeBlocks(BlockStorage* storage) {
  while (StorageBlock* block = storage->newest) {
    storage->newest = block->next;
    free(block);
  }
}

}  // namespace data
