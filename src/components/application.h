#pragma once
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "components/backend.h"
#include "components/component.h"
#include "components/form.h"

namespace lumora {

class TTimer;

// Where an error comes from, which decides whether it shows its box (see
// TApplication::HandleException).
enum class ErrorSource {
  // A handler of something the user did (a key, a click, a move, a panel
  // edit, a button, a close) or of the start-up, and what it set off.
  UserAction,
  // A timer's handler, which may fail on every tick.
  Timer,
  // Work a store finishes on its own time (a flush) failing again for what
  // it reported before, with nothing new from the user since.
  Writer,
};

// The program object: title, icon, the main form, the message loop, and the
// one place that decides how an error reaches the user.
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

  // Reports an error that ended a handler (where names it: "Timer1.OnTimer",
  // "Flush"), by one rule:
  // - once the program is ending (Terminate), on standard error, never in a
  //   box: nothing may hold a run the user has ended;
  // - a user's action shows its box: each time, once per message within one
  //   burst of handlers (the outermost and those it sets off);
  // - a timer's handler, or a store refusing again what it refused before,
  //   shows its box the first time per handler and message; after that it
  //   is counted on standard error (the 2nd, 4th, 8th... time, and the
  //   total when the application goes), since timers keep firing while a
  //   box is open and a box that came back at every tick would trap the
  //   user;
  // - an error that comes while a box is open waits, and shows when that box
  //   closes, in the order they came.
  // The box is captioned with the title, has the error icon and the message
  // with a full stop appended when it has none. What the handlers held back
  // is flushed before the box waits for the user. Nothing is thrown: a box
  // that cannot be shown leaves its message on standard error.
  void HandleException(const std::exception& e, ErrorSource source,
                       const std::string& where) noexcept;
  static std::string MessageWithFullStop(const std::string& message);

  // Runs the handler of component's event (Timer1's "OnTimer", say); whatever
  // it throws is reported here as the source's and the program carries on.
  // When the outermost handler returns (a handler may set off others), the
  // work held back while they ran is flushed.
  template <class F>
  void Dispatch(const TComponent& component, const char* event, F&& handler,
                ErrorSource source = ErrorSource::UserAction) noexcept {
    if (depth_++ == 0) NewBurst();
    try {
      handler();
    } catch (const std::exception& e) {
      HandleException(e, source, Where(component, event));
    } catch (...) {
      HandleException(std::runtime_error("Unknown error"), source, Where(component, event));
    }
    if (--depth_ == 0) Flush();
  }

  // Work held back during a burst of handlers, such as settings written to
  // a store that puts them on disk once per burst. Flush runs every flush
  // handler: after the outermost handler, after the start-up, before an error
  // box, and before the program ends. What a flush handler throws is
  // reported (where "Flush") as Source says, a Writer's without one.
  //
  // A store may finish its work later, on a thread of its own: Pending then
  // says that some is still on its way, and Flush runs again every 50 ms
  // until none is, to take in how it ended (and report a failure). Wait
  // waits for it, at most so long.
  struct FlushHandler {
    std::function<void()> Flush;
    std::function<bool()> Pending;
    std::function<void(std::chrono::milliseconds)> Wait;
    std::function<ErrorSource(const std::exception&)> Source;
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
    unsigned long count = 0;
    unsigned long printed = 0;  // the count standard error last had
  };
  static std::string Where(const TComponent& component, const char* event);
  void NewBurst() {
    ++burst_;
    shownInBurst_.clear();
  }
  // HandleException without the flush before it.
  void Report(const std::string& message, ErrorSource source, const std::string& where) noexcept;
  // Shows the boxes waiting, oldest first, until none is left.
  void ShowWaitingBoxes() noexcept;
  void Count(const std::string& where, const std::string& text, Repeats& repeats);

  Backend& backend_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool showingError_ = false;
  int depth_ = 0;
  unsigned long burst_ = 0;
  std::set<std::string> shownInBurst_;
  bool flushing_ = false;
  std::vector<FlushHandler> flushHandlers_;
  TTimer* flushAgain_ = nullptr;
  // The messages waiting for the box open now to close.
  std::deque<std::string> waiting_;
  // By handler ("Timer1.OnTimer") and message.
  std::map<std::pair<std::string, std::string>, Repeats> repeats_;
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
