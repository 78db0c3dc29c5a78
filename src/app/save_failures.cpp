#include "app/save_failures.h"

#include "base/error.h"

namespace lumora {

std::string SaveFailures::CauseOf(const std::exception& error) {
  try {
    std::rethrow_if_nested(error);
  } catch (const std::exception& inner) {
    return CauseOf(inner);
  } catch (...) {
  }
  return error.what();
}

void SaveFailures::Known(const std::string& cause) { known_.insert(cause); }

void SaveFailures::Failed(const std::exception& error) {
  written_ = false;
  const std::string cause = CauseOf(error);
  if (known_.count(cause) == 0 && shown_.insert(cause).second) throw;
  throw EAbort(error.what());
}

void SaveFailures::Write(const std::function<void()>& writes) {
  try {
    writes();
  } catch (const std::exception& e) {
    Failed(e);
  }
  written_ = true;
}

void SaveFailures::Flush(const std::function<void()>& flush) {
  try {
    flush();
  } catch (const std::exception& e) {
    Failed(e);
  }
  if (written_) shown_.clear();
  written_ = false;
}

}  // namespace lumora
