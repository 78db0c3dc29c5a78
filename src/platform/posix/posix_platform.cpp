#include "platform/posix/posix_platform.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <sys/mman.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace lumora::posix {

void UseUserLocale() {
  static std::once_flag localeSet;
  std::call_once(localeSet, [] { std::setlocale(LC_ALL, ""); });
}

namespace {

bool IsUtf8(const char* codeset) {
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

// The environment's name for the locale of a category, as setlocale would
// read it.
std::string EnvironmentLocale(const char* category) {
  for (const char* name : {"LC_ALL", category, "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "C";
}

// The user's time format and its character set, made once.
class TimeText {
 public:
  TimeText() {
    // The character set of the time texts is that of the locale they come
    // from: LC_CTYPE is taken from LC_TIME's locale too.
    const std::string name = EnvironmentLocale("LC_TIME");
    locale_ = newlocale(LC_CTYPE_MASK | LC_TIME_MASK, name.c_str(), static_cast<locale_t>(0));
    if (!locale_) locale_ = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const char* codeset = locale_ ? nl_langinfo_l(CODESET, locale_) : nullptr;
    if (codeset && *codeset && !IsUtf8(codeset)) {
      toUtf8_ = iconv_open("UTF-8", codeset);
      // A character set iconv cannot convert gives the plain format. The
      // cast is iconv_open's own way of saying it failed.
      converting_ = toUtf8_ != reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
      plainOnly_ = !converting_;
    }
  }
  TimeText(const TimeText&) = delete;
  TimeText& operator=(const TimeText&) = delete;

  std::string Of(const std::tm& local) {
    if (locale_ && !plainOnly_) {
      char text[256];
      const std::size_t n =
          strftime_l(text, sizeof text, nl_langinfo_l(T_FMT, locale_), &local, locale_);
      if (n > 0) {
        if (!converting_) return std::string(text, n);
        if (std::optional<std::string> converted = Converted(text, n)) return *converted;
      }
    }
    char plain[64];
    const std::size_t n = std::strftime(plain, sizeof plain, "%H:%M:%S", &local);
    return std::string(plain, n);
  }

 private:
  std::optional<std::string> Converted(char* text, std::size_t n) {
    const std::lock_guard<std::mutex> lock(mutex_);
    iconv(toUtf8_, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
    char out[1024];
    char* in = text;
    std::size_t inLeft = n;
    char* at = out;
    std::size_t outLeft = sizeof out;
    if (iconv(toUtf8_, &in, &inLeft, &at, &outLeft) == static_cast<std::size_t>(-1) ||
        iconv(toUtf8_, nullptr, nullptr, &at, &outLeft) == static_cast<std::size_t>(-1)) {
      return std::nullopt;
    }
    return std::string(out, static_cast<std::size_t>(at - out));
  }

  locale_t locale_ = static_cast<locale_t>(0);
  iconv_t toUtf8_{};
  bool converting_ = false;  // the locale's text is not UTF-8 already
  bool plainOnly_ = false;
  std::mutex mutex_;
};

}  // namespace

std::string LongTimeText(std::chrono::system_clock::time_point at) {
  static TimeText timeText;
  const std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(at));
  std::tm local{};
  localtime_r(&seconds, &local);
  return timeText.Of(local);
}

std::string ExecutableDirectory() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !exe.has_parent_path()) return ".";
  return exe.parent_path().string();  // "/" for a program in the root
}

void AdviseLargePages(void* block, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  // Only a hint: the result is ignored, as the block works with ordinary pages too.
  madvise(block, bytes, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace lumora::posix
