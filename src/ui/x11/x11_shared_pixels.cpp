#include "ui/x11/x11_shared_pixels.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <cstdint>
#include <vector>

#include "drawing/raster.h"

namespace lumora {

namespace {

std::vector<SharedPixelBlock>& Blocks() {
  static std::vector<SharedPixelBlock> blocks;
  return blocks;
}

// A segment attached on a kLargePixelBlock boundary, as rasters expect.
void* AllocateShared(std::size_t bytes) {
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return nullptr;
  // An address range with room to align in, taken over by the segment.
  const std::size_t room = bytes + kLargePixelBlock;
  void* range = mmap(nullptr, room, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) {
    shmctl(id, IPC_RMID, nullptr);
    return nullptr;
  }
  const auto base = reinterpret_cast<std::uintptr_t>(range);
  const std::uintptr_t aligned = (base + kLargePixelBlock - 1) / kLargePixelBlock * kLargePixelBlock;
  void* at = shmat(id, reinterpret_cast<void*>(aligned), SHM_REMAP);
  // Gone with the last detach: nothing is left behind when the program dies.
  shmctl(id, IPC_RMID, nullptr);
  if (aligned > base) munmap(range, aligned - base);
  const std::uintptr_t end = aligned + bytes;
  if (base + room > end) munmap(reinterpret_cast<void*>(end), base + room - end);
  if (at == reinterpret_cast<void*>(-1)) {
    munmap(reinterpret_cast<void*>(aligned), bytes);
    return nullptr;
  }
#ifdef MADV_POPULATE_WRITE
  // Shared memory has no large pages: its pages are made in one call here
  // instead of one fault each when the picture is first drawn.
  madvise(at, bytes, MADV_POPULATE_WRITE);
#endif
  Blocks().push_back({id, static_cast<const char*>(at), bytes});
  return at;
}

void ReleaseShared(void* block, std::size_t) {
  std::vector<SharedPixelBlock>& blocks = Blocks();
  for (auto it = blocks.begin(); it != blocks.end(); ++it) {
    if (it->Address == block) {
      blocks.erase(it);
      break;
    }
  }
  shmdt(block);
}

}  // namespace

void AllocateRastersInSharedMemory() {
  PixelMemorySource source;
  source.Allocate = AllocateShared;
  source.Release = ReleaseShared;
  SetPixelMemorySource(source);
}

std::optional<SharedPixelBlock> SharedBlockOf(const void* pixels) {
  const auto* p = static_cast<const char*>(pixels);
  for (const SharedPixelBlock& block : Blocks()) {
    if (p >= block.Address && p < block.Address + block.Bytes) return block;
  }
  return std::nullopt;
}

bool SharedSegmentLive(int id) {
  for (const SharedPixelBlock& block : Blocks()) {
    if (block.Id == id) return true;
  }
  return false;
}

}  // namespace lumora
