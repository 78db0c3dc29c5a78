#pragma once
// Full-screen pictures in memory the X server can read directly (System V
// shared memory for MIT-SHM): the program's large rasters are allocated
// there, and showing a part of one sends the server only its place, with no
// copy of the pixels through the socket.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace lumora {

struct SharedPixelBlock {
  int Id = -1;                    // the shared memory segment
  const char* Address = nullptr;  // where it lies in this process
  std::size_t Bytes = 0;
};

// From now on, large rasters live in shared memory when the system gives it
// (else on the heap as before). Process-wide; call before the pictures are
// made.
void AllocateRastersInSharedMemory();

// Starts making a block for a width x height raster on a second thread,
// every page of it touched, so that the first full-screen picture finds its
// memory ready: the next raster of that size takes it. Made with nobody
// taking it, it is let go by DropPreparedSharedRaster.
void PrepareSharedRaster(std::int32_t width, std::int32_t height);
void DropPreparedSharedRaster();

// The shared block that holds pixels, if any.
std::optional<SharedPixelBlock> SharedBlockOf(const void* pixels);
// False once the raster in segment id is freed.
bool SharedSegmentLive(int id);

}  // namespace lumora
