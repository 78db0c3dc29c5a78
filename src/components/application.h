#pragma once
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "components/backend.h"
#include "components/component.h"
#include "components/form.h"

namespace lumora {

class TTimer;

// The program object: title, icon, the main form, the message loop, and the
// place every error escaping an event handler is reported.
class TApplication : public TComponent {
 public:
  explicit TApplication(Backend& backend);
  ~TApplication() override;

  Backend& GetBackend() const { return backend_; }

  void Initialize() {}
  std::string Title;
  TIcon Icon;

  // The first form created with the application as owner becomes the main
  // form.
  TForm* MainForm() const { return mainForm_; }
  void FormCreated(TForm* form);

  // Shows the main form and runs the message loop until the main form closes
  // or Terminate is called; without a main form it returns at once.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Message box captioned with the title, error icon, the message with a full
  // stop appended when it has none. An EAbort shows nothing.
  //
  // Timers keep firing while a box is open, so a handler that fails on every
  // tick would bring its box back as soon as it closed, and the user could
  // never reach the window again. So an error shows its box once per handler
  // and message for the rest of the run: when the same handler raises it
  // again, standard error counts it (at the 2nd, 4th, 8th... time, and the
  // total when the application goes). An EShowAgain, whose thrower keeps a
  // rule of its own, shows whenever it comes. Once the program is ending
  // (Terminate), errors go to standard error instead of a box: nothing may
  // hold a run the user has ended.
  void HandleException(const std::exception& e) { HandleException(e, nullptr, "Flush"); }
  void HandleException(const std::exception& e, const TComponent* source, const char* event);
  static std::string MessageWithFullStop(const std::string& message);

  // Runs the handler of source's event (Timer1's "OnTimer", say); whatever it
  // throws is reported here and the program carries on. When the outermost
  // handler returns (a handler may set off others), the work held back while
  // they ran is flushed.
  template <class F>
  void Dispatch(const TComponent& source, const char* event, F&& handler) noexcept {
    ++depth_;
    try {
      handler();
    } catch (const std::exception& e) {
      HandleException(e, &source, event);
    } catch (...) {
      HandleException(std::runtime_error("Unknown error"), &source, event);
    }
    if (--depth_ == 0) Flush();
  }

  // Work held back during a burst of handlers, such as settings written to
  // a store that puts them on disk once per burst. Flush runs every flush
  // handler: after the outermost handler, after the start-up, before an error
  // box, and before the program ends. Errors are reported like a handler's.
  //
  // A store may finish its work later, on a thread of its own: Pending then
  // says that some is still on its way, and Flush runs again every 50 ms
  // until none is, to take in how it ended (and report a failure). Wait
  // waits for it, at most so long.
  struct FlushHandler {
    std::function<void()> Flush;
    std::function<bool()> Pending;
    std::function<void(std::chrono::milliseconds)> Wait;
  };
  void AddFlushHandler(std::function<void()> flush);
  void AddFlushHandler(FlushHandler handler);
  void Flush() noexcept;
  // Flush, a wait of at most wait for the work on its way, and Flush again:
  // the end of the start-up, so that a save refused there shows before the
  // window.
  void Settle(std::chrono::milliseconds wait) noexcept;

  // Prints the totals of the errors counted since their boxes (see
  // HandleException) that standard error has not had yet.
  void ReportRepeatedErrors();

 private:
  // One error of one handler, as often as it came.
  struct Repeats {
    std::string where;  // "Timer1.OnTimer"
    unsigned long count = 0;
    unsigned long printed = 0;  // the count standard error last had
    bool shown = false;         // its box was shown, or it went to standard error
  };
  void Count(Repeats& repeats, const std::string& text);

  Backend& backend_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool showingError_ = false;
  int depth_ = 0;
  bool flushing_ = false;
  std::vector<FlushHandler> flushHandlers_;
  TTimer* flushAgain_ = nullptr;
  // By handler (its component and event) and message.
  std::map<std::tuple<const TComponent*, std::string, std::string>, Repeats> errors_;
};

// The screen the program runs on.
class TScreen {
 public:
  std::int32_t Width() const;
  std::int32_t Height() const;
};

// The one application object and screen, as the program and its components
// know them.
extern TApplication* Application;
extern TScreen* Screen;

}  // namespace lumora
