/*
 * Turns what a settings save throws into an error to show or a quiet one, keyed by the innermost
 * nested message; a Write that succeeds and a Flush that then settles forget the shown ordinary
 * causes, while lasting ones stay shown.
 */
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

void SaveFailures::Lasting(const std::string& cause) { lasting_.insert(cause); }

bool SaveFailures::FirstFor(const std::string& cause) {
  if (lasting_.count(cause) != 0) return shownForTheRun_.insert(cause).second;
  return shown_.insert(cause).second;
}

void SaveFailures::Failed(const std::exception& error) {
  // A failure cancels an earlier successful write, so that a flush settling afterwards does not
  // clear shown_.
  written_ = false;
  if (FirstFor(CauseOf(error))) std::throw_with_nested(EShowAgain(error.what()));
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

void SaveFailures::Flush(const std::function<bool()>& flush) {
  bool settled = false;
  try {
    settled = flush();
  } catch (const std::exception& e) {
    Failed(e);
  }
  // Writes still on their way may yet fail: they end nothing until they are
  // where they last.
  if (!settled) return;
  if (written_) shown_.clear();
  written_ = false;
}

}  // namespace lumora
