#pragma once
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/backend.h"
#include "components/component.h"
#include "components/form.h"

namespace lumora {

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
  void HandleException(const std::exception& e);
  static std::string MessageWithFullStop(const std::string& message);

  // Runs an event handler; whatever it throws is reported here and the
  // program carries on. When the outermost handler returns (a handler may
  // set off others), the work held back while they ran is flushed.
  template <class F>
  void Dispatch(F&& handler) noexcept {
    ++depth_;
    try {
      handler();
    } catch (const std::exception& e) {
      HandleException(e);
    } catch (...) {
      HandleException(std::runtime_error("Unknown error"));
    }
    if (--depth_ == 0) Flush();
  }

  // Work held back during a burst of handlers, such as settings written to
  // a store that puts them on disk once per burst. Flush runs every flush
  // handler: after the outermost handler, after the start-up, before an error
  // box, and before the program ends. Errors are reported like a handler's.
  void AddFlushHandler(std::function<void()> flush);
  void Flush() noexcept;

 private:
  Backend& backend_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool showingError_ = false;
  int depth_ = 0;
  bool flushing_ = false;
  std::vector<std::function<void()>> flushHandlers_;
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
