#include "settings/file_start.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "base/utf16.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "settings/posix_files.h"
#endif

#include <algorithm>

namespace lumora {

namespace {

// Reads until the bound or the end: read(buffer, room) gives the bytes it
// put there, 0 at the end, or -1 on an error. One byte past the bound tells
// whether the file goes on.
template <class Read>
bool ReadUpTo(FileStart& r, std::size_t maxBytes, const Read& read) {
  constexpr std::size_t kChunk = 65536;
  std::string chunk(kChunk, '\0');
  while (r.bytes.size() <= maxBytes) {
    const std::size_t room = std::min(kChunk, maxBytes + 1 - r.bytes.size());
    const long long n = read(chunk.data(), room);
    if (n < 0) return false;
    if (n == 0) break;
    r.bytes.append(chunk.data(), static_cast<std::size_t>(n));
  }
  if (r.bytes.size() > maxBytes) {
    r.bytes.resize(maxBytes);
    r.more = true;
  }
  return true;
}

}  // namespace

#ifdef _WIN32

FileStart ReadFileStart(const std::string& path, std::size_t maxBytes) {
  FileStart r;
  const std::wstring wide = Wide(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    r.status = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? FileStart::Status::Missing
                   : FileStart::Status::Failed;
    return r;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    r.status = FileStart::Status::NotRegular;
    return r;
  }
  // Others may go on reading, writing or deleting it meanwhile.
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    r.status = FileStart::Status::Failed;
    return r;
  }
  struct Closer {
    HANDLE h;
    ~Closer() { CloseHandle(h); }
  } closer{file};
  // A named pipe or a console device is not a file on a disk.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    r.status = FileStart::Status::NotRegular;
    return r;
  }
  const bool read = ReadUpTo(r, maxBytes, [file](char* buffer, std::size_t room) -> long long {
    DWORD got = 0;
    if (!ReadFile(file, buffer, static_cast<DWORD>(room), &got, nullptr)) return -1;
    return got;
  });
  r.status = read ? FileStart::Status::Ok : FileStart::Status::Failed;
  if (!read) r.bytes.clear();
  return r;
}

#else

FileStart ReadFileStart(const std::string& path, std::size_t maxBytes) {
  FileStart r;
  // A look before the open: a device is not even opened.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    r.status = errno == ENOENT ? FileStart::Status::Missing : FileStart::Status::Failed;
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.status = FileStart::Status::NotRegular;
    return r;
  }
  // O_NONBLOCK and O_NOCTTY: whatever took the file's place since the look
  // must neither hang the open nor become the terminal.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.ok()) {
    r.status = errno == ENOENT ? FileStart::Status::Missing : FileStart::Status::Failed;
    return r;
  }
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    r.status = S_ISREG(st.st_mode) ? FileStart::Status::Failed : FileStart::Status::NotRegular;
    return r;
  }
  const bool read = ReadUpTo(r, maxBytes, [&fd](char* buffer, std::size_t room) -> long long {
    for (;;) {
      const ssize_t n = ::read(fd.get(), buffer, room);
      if (n >= 0 || errno != EINTR) return n;
    }
  });
  r.status = read ? FileStart::Status::Ok : FileStart::Status::Failed;
  if (!read) r.bytes.clear();
  return r;
}

#endif

}  // namespace lumora
