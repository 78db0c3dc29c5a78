#pragma once
#include <functional>
#include <memory>

#include "components/backend.h"
#include "platform/common/timer_queue.h"

namespace lumora {

class StopSignals;

// The Qt Widgets front end. The QApplication behind it is made on first need
// (a window, a timer, a dialog or the message loop), so a run that shows
// nothing needs no display. argc and argv must outlive the backend. A stop
// signal (stops, which outlives the backend; none for a run of its tests) is
// taken up by the event loop, a dialog's included, and ends the run as
// Terminate does. When the connection to the display breaks, Qt ends the
// program by exit(): what must be done however the program ends runs then.
// Its timers run by the steady clock, or by the clock given (a test's, which
// it can move on).
std::unique_ptr<Backend> CreateQtBackend(int& argc, char** argv,
                                         const StopSignals* stops = nullptr);
std::unique_ptr<Backend> CreateQtBackend(int& argc, char** argv, const StopSignals* stops,
                                         std::function<TimerQueue::TimePoint()> clock);

}  // namespace lumora
