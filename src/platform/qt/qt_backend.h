#pragma once
#include <functional>
#include <memory>

#include "components/backend.h"
#include "platform/common/timer_queue.h"

namespace lumora {

// The Qt Widgets front end. The QApplication behind it is made on first need
// (a window, a timer, a dialog or the message loop), so a run that shows
// nothing needs no display. argc and argv must outlive the backend. Its
// timers run by the steady clock, or by the clock given (a test's, which it
// can move on).
std::unique_ptr<Backend> CreateQtBackend(int& argc, char** argv);
std::unique_ptr<Backend> CreateQtBackend(int& argc, char** argv,
                                         std::function<TimerQueue::TimePoint()> clock);

}  // namespace lumora
