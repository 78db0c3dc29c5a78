#include "settings/at_exit.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace lumora {

namespace {

std::mutex& Mutex() {
  static std::mutex mutex;
  return mutex;
}

// Those living now, the newest last; never destroyed, so that an exit that
// runs the static destructors still finds it.
std::vector<std::function<void()>*>& Living() {
  static auto* living = new std::vector<std::function<void()>*>;
  return *living;
}

void RunLiving() {
  std::vector<std::function<void()>*> now;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    now.swap(Living());
  }
  // The newest first, as destructors would have run.
  for (auto it = now.rbegin(); it != now.rend(); ++it) (**it)();
}

}  // namespace

AtExit::AtExit(std::function<void()> work) : work_(std::move(work)) {
  std::lock_guard<std::mutex> lock(Mutex());
  static const bool registered = std::atexit(RunLiving) == 0;
  (void)registered;
  Living().push_back(&work_);
}

AtExit::~AtExit() {
  std::lock_guard<std::mutex> lock(Mutex());
  std::vector<std::function<void()>*>& living = Living();
  living.erase(std::remove(living.begin(), living.end(), &work_), living.end());
}

}  // namespace lumora
