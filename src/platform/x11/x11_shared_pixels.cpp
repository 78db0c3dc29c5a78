#include "platform/x11/x11_shared_pixels.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/shm.h>

#include <cstdint>
#include <future>
#include <system_error>
#include <vector>

#include "drawing/raster.h"

namespace lumora {

namespace {

std::vector<SharedPixelBlock>& Blocks() {
  static std::vector<SharedPixelBlock> blocks;
  return blocks;
}

// A segment attached on a kLargePixelBlock boundary, as rasters expect.
std::optional<SharedPixelBlock> MakeBlock(std::size_t bytes) {
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return std::nullopt;
  // An address range with room to align in, taken over by the segment.
  const std::size_t room = bytes + kLargePixelBlock;
  void* range = mmap(nullptr, room, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) {
    shmctl(id, IPC_RMID, nullptr);
    return std::nullopt;
  }
  const auto base = reinterpret_cast<std::uintptr_t>(range);
  const std::uintptr_t aligned =
      (base + kLargePixelBlock - 1) / kLargePixelBlock * kLargePixelBlock;
  void* at = shmat(id, reinterpret_cast<void*>(aligned), SHM_REMAP);
  // Gone with the last detach: nothing is left behind when the program dies.
  shmctl(id, IPC_RMID, nullptr);
  if (aligned > base) munmap(range, aligned - base);
  const std::uintptr_t end = aligned + bytes;
  if (base + room > end) munmap(reinterpret_cast<void*>(end), base + room - end);
  if (at == reinterpret_cast<void*>(-1)) {
    munmap(reinterpret_cast<void*>(aligned), bytes);
    return std::nullopt;
  }
#ifdef MADV_POPULATE_WRITE
  // Shared memory has no large pages: its pages are made in one call here
  // instead of one fault each when the picture is first drawn.
  madvise(at, bytes, MADV_POPULATE_WRITE);
#endif
  return SharedPixelBlock{id, static_cast<const char*>(at), bytes};
}

// A block made ahead on a second thread, for one size.
struct Prepared {
  std::size_t bytes = 0;
  std::future<std::optional<SharedPixelBlock>> block;
};
std::optional<Prepared>& PreparedBlock() {
  static std::optional<Prepared> prepared;
  return prepared;
}

void* AllocateShared(std::size_t bytes) {
  std::optional<SharedPixelBlock> block;
  if (std::optional<Prepared>& prepared = PreparedBlock(); prepared && prepared->bytes == bytes) {
    block = prepared->block.get();
    prepared.reset();
  }
  if (!block) block = MakeBlock(bytes);
  if (!block) return nullptr;
  Blocks().push_back(*block);
  return const_cast<char*>(block->Address);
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

void PrepareSharedRaster(std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0 || PreparedBlock()) return;
  const std::size_t raw = std::size_t(width) * std::size_t(height) * sizeof(std::uint32_t);
  // The size a raster asks for: whole large blocks.
  const std::size_t bytes = (raw + kLargePixelBlock - 1) / kLargePixelBlock * kLargePixelBlock;
  Prepared prepared;
  prepared.bytes = bytes;
  try {
    prepared.block = std::async(std::launch::async, [bytes] {
      // Behind the start-up's own work: Linux gives each thread its own nice value.
      setpriority(PRIO_PROCESS, 0, 10);
      std::optional<SharedPixelBlock> block = MakeBlock(bytes);
      if (block) {
        // Written once here, each page is ready when the picture is drawn:
        // on some virtual machines the first touch of a page costs
        // microseconds even after it was made.
        volatile char* p = const_cast<char*>(block->Address);
        for (std::size_t i = 0; i < bytes; i += 4096) p[i] = 0;
      }
      return block;
    });
  } catch (const std::system_error&) {
    return;  // no second thread: the raster's memory is made when it is needed
  }
  PreparedBlock() = std::move(prepared);
}

void DropPreparedSharedRaster() {
  std::optional<Prepared>& prepared = PreparedBlock();
  if (!prepared) return;
  if (const std::optional<SharedPixelBlock> block = prepared->block.get()) shmdt(block->Address);
  prepared.reset();
}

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
