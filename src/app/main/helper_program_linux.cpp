#include "app/main/helper_program_linux.h"

#include <unistd.h>

#include <filesystem>

namespace lumora {

std::string ThisProgram(std::error_code& error) {
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

std::string HelperProgram(const char* name, std::error_code& error) {
  const std::string self = ThisProgram(error);
  if (error) return "";
  const std::filesystem::path directory = std::filesystem::path(self).parent_path();
  std::string path = (directory / name).string();
  if (access(path.c_str(), F_OK) != 0)
    path = (directory / ".." / "libexec" / "lumora" / name).string();
  return path;
}

}  // namespace lumora
