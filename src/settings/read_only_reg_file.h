#pragma once
// The settings file as it is at one moment, for a run that only reads it
// (POSIX only): read once, with the bounds of RegFileBackend, and touched in
// no other way. No lock is taken, nothing is made or tidied up, and every
// write is refused.
#ifndef _WIN32

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "settings/reg_document.h"
#include "settings/registry.h"

namespace lumora {

class ReadOnlyRegFile : public RegistryBackend {
 public:
  // Reads the regular file at path (links followed) of at most maxBytes,
  // without blocking on what is no regular file.
  explicit ReadOnlyRegFile(std::string path, std::size_t maxBytes = std::size_t{1} << 20);

  // The key when the file holds it; nullptr otherwise. create is not
  // honoured: nothing is ever made.
  std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path, bool create) override;

  // Why the file was not read, naming it ("/p/settings.reg does not exist");
  // nullopt when it was.
  const std::optional<std::string>& Problem() const { return problem_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::optional<std::string> problem_;
  RegDocument doc_;
};

}  // namespace lumora

#endif  // _WIN32
