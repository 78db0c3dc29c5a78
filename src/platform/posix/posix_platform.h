#pragma once
// What the Linux front ends ask of the system alike: the local time as text
// and where the program lies. POSIX only, no toolkit.
#include <chrono>
#include <cstddef>
#include <string>

namespace lumora::posix {

// Sets the program's locale from the environment (setlocale(LC_ALL, "")),
// once: call it first thing in main, before any other thread exists, as
// setlocale is unsafe while another thread is inside the C library.
void UseUserLocale();

// The local time at `at` in the user's locale's time format (%H:%M:%S when
// the locale has none), as UTF-8: the locale's text is converted from its
// own character set (GB18030, EUC-JP, ...). It reads the locale of LC_TIME
// from the environment itself (LC_ALL, else LC_TIME, else LANG), without
// setlocale, so whatever the program's locale has become (Qt makes its
// LC_CTYPE UTF-8) the time text and its character set belong together.
std::string LongTimeText(std::chrono::system_clock::time_point at);
// The directory of the running executable, without a trailing separator
// unless it is the root; "." when it cannot be found.
std::string ExecutableDirectory();
// Asks for large pages for a block of memory (a full-screen picture): a
// handful of page faults instead of thousands when it is first drawn.
void AdviseLargePages(void* block, std::size_t bytes);

}  // namespace lumora::posix
