// lumora-idle: the idle watch of lumora --idle, in a program of its own so
// that the process that waits for hours holds only the session's D-Bus,
// Wayland and X libraries, and lumora itself none of them. lumora execs it
// as `lumora-idle --watch-for LUMORA MILLISECONDS [--verbose]`; it refuses
// any other command line.
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

#include "idle/idle_minutes.h"
#include "platform/idle/idle_watcher.h"

namespace {

bool ParseMilliseconds(const std::string& text, std::int64_t& ms) {
  if (text.empty() || text.size() > 12) return false;
  ms = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    ms = ms * 10 + (c - '0');
  }
  return ms >= lumora::kLeastIdleTime.count() && ms <= lumora::kMostIdleTime.count();
}

}  // namespace

int main(int argc, char** argv) {
  lumora::IdleWatcherOptions options;
  std::int64_t ms = 0;
  const bool verbose = argc == 5 && std::string(argv[4]) == "--verbose";
  if ((argc != 4 && !verbose) || std::string(argv[1]) != "--watch-for" || argv[2][0] != '/' ||
      !ParseMilliseconds(argv[3], ms)) {
    std::cerr << "lumora-idle is started by lumora --idle MINUTES; see lumora --help\n";
    return 2;
  }
  options.Saver = argv[2];
  options.IdleTime = std::chrono::milliseconds(ms);
  options.Verbose = verbose;
  try {
    return lumora::RunIdleWatcher(options);
  } catch (const std::exception& e) {
    std::cerr << "lumora: " << e.what() << '\n';
    return 1;
  }
}
