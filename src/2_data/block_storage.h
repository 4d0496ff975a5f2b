// Storage carved from large blocks, one piece after the other, and given
// back all at once: a million small records are not a million allocations,
// and releasing them is a walk of the blocks.
#pragma once

#include <stddef.h>

namespace data {

struct StorageBlock {
  StorageBlock* next;
  size_t used, size;  // bytes of `bytes`
  alignas(alignof(max_align_t)) char bytes[1];
};

struct BlockStorage {
  StorageBlock* newest = nullptr;
};

// Room for `size` bytes at `alignment` (a power of two, at most that of
// max_align_t); null when no memory is left.
void* Carve(BlockStorage* storage, size_t size, size_t alignment);

// Gives every block back.
void FreeBlocks(BlockStorage* storage);

}  // namespace data
