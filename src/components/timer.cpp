/*
 * Runs a timer's countdown through the application's backend and its handler through the
 * application's Dispatch.
 */
#include "components/timer.h"

#include "components/application.h"

namespace lumora {

TTimer::~TTimer() {
  // A stopped timer has nothing to cancel, and Application may already be null here.
  if (interval_ != 0 && Application) Application->GetBackend().StopTimer(*this);
}

void TTimer::SetInterval(std::uint32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Backend& backend = Application->GetBackend();
  backend.StopTimer(*this);
  if (ms != 0) backend.StartTimer(*this, ms);
}

void TTimer::Fire() {
  Application->Dispatch(
      *this, "OnTimer",
      [this] {
        if (OnTimer) OnTimer();
      },
      ErrorSource::Timer);
}

}  // namespace lumora
