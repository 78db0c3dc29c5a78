#pragma once
// What the Linux front ends ask of the system alike: the local time as text
// and where the program lies. POSIX only, no toolkit.
#include <chrono>
#include <cstddef>
#include <string>

namespace lumora::posix {

// The local time at `at` in the user's locale's time format (%H:%M:%S when
// the locale has none).
std::string LongTimeText(std::chrono::system_clock::time_point at);
// The directory of the running executable, without a trailing separator
// unless it is the root; "." when it cannot be found.
std::string ExecutableDirectory();
// Asks for large pages for a block of memory (a full-screen picture): a
// handful of page faults instead of thousands when it is first drawn.
void AdviseLargePages(void* block, std::size_t bytes);

}  // namespace lumora::posix
