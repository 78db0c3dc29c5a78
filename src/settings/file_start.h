#pragma once
// The first bytes of a text file the program reads but does not own (the
// readme): opened without ever blocking, taken only when it is a regular
// file, and read no further than a bound, on POSIX and Windows alike.
#include <cstddef>
#include <string>

namespace lumora {

struct FileStart {
  enum class Status {
    Ok,          // bytes hold the file's first bytes, up to the bound
    Missing,     // nothing at the path
    NotRegular,  // a directory, FIFO, device, socket or pipe: not read
    Failed,      // it could not be opened or read
  };
  Status status = Status::Missing;
  std::string bytes;
  bool more = false;  // the file goes on past the bound (Ok only)
};

// Reads at most maxBytes of the file at the UTF-8 path (links followed).
// Whatever is not a regular file is not read, and where the system can tell
// before opening it, not even opened: a FIFO or a device never hangs the
// caller. Throws std::bad_alloc when the bytes find no memory.
FileStart ReadFileStart(const std::string& path, std::size_t maxBytes);

}  // namespace lumora
