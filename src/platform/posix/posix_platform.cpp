#include "platform/posix/posix_platform.h"

#include <langinfo.h>
#include <sys/mman.h>

#include <chrono>
#include <clocale>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace lumora::posix {

std::string LongTimeText(std::chrono::system_clock::time_point at) {
  // The user's time format needs the user's locale, set once.
  static std::once_flag localeSet;
  std::call_once(localeSet, [] { std::setlocale(LC_ALL, ""); });
  const std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(at));
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[256];
  std::size_t n = std::strftime(text, sizeof text, nl_langinfo(T_FMT), &local);
  if (n == 0) n = std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return std::string(text, n);
}

std::string ExecutableDirectory() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !exe.has_parent_path()) return ".";
  return exe.parent_path().string();  // "/" for a program in the root
}

void AdviseLargePages(void* block, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  madvise(block, bytes, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace lumora::posix
