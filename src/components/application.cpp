#include "components/application.h"

#include <iostream>

#include "base/error.h"
#include "components/timer.h"

namespace lumora {

TApplication* Application = nullptr;
static TScreen theScreen;
TScreen* Screen = &theScreen;

TApplication::TApplication(Backend& backend) : TComponent(nullptr), backend_(backend) {
  Application = this;
}

TApplication::~TApplication() {
  ReportRepeatedErrors();
  // Forms and their timers are freed by the base destructor, which still
  // needs the application to reach the backend; clear the pointer last.
  DestroyOwned();
  if (Application == this) Application = nullptr;
}

void TApplication::FormCreated(TForm* form) {
  if (!mainForm_) mainForm_ = form;
}

void TApplication::Run() {
  if (!mainForm_ || terminated_) return;
  mainForm_->Show();
  backend_.RunMessageLoop();
}

void TApplication::Terminate() {
  terminated_ = true;
  backend_.QuitMessageLoop();
}

std::string TApplication::MessageWithFullStop(const std::string& message) {
  if (!message.empty() && message.back() == '.') return message;
  return message + ".";
}

void TApplication::AddFlushHandler(std::function<void()> flush) {
  AddFlushHandler(FlushHandler{std::move(flush), nullptr, nullptr});
}

void TApplication::AddFlushHandler(FlushHandler handler) {
  flushHandlers_.push_back(std::move(handler));
}

void TApplication::Flush() noexcept {
  // An error box shown for a failing flush flushes first; that must not
  // start the same flush again.
  if (flushing_) return;
  flushing_ = true;
  bool pending = false;
  for (const FlushHandler& handler : flushHandlers_) {
    try {
      handler.Flush();
    } catch (const std::exception& e) {
      HandleException(e);
    } catch (...) {
      HandleException(std::runtime_error("Unknown error"));
    }
    if (handler.Pending && handler.Pending()) pending = true;
  }
  flushing_ = false;
  // Work still on its way is looked at again soon: its end runs the flush
  // handlers once more, through this timer's dispatch.
  if (pending && !flushAgain_) {
    flushAgain_ = &Make<TTimer>();
    flushAgain_->Name = "Application";
    flushAgain_->OnTimer = [] {};
  }
  if (flushAgain_) flushAgain_->SetInterval(pending ? 50 : 0);
}

void TApplication::Settle(std::chrono::milliseconds wait) noexcept {
  Flush();
  for (const FlushHandler& handler : flushHandlers_) {
    if (handler.Wait) handler.Wait(wait);
  }
  Flush();
}

void TApplication::Count(Repeats& repeats, const std::string& text) {
  ++repeats.count;
  // 1, 2, 4, 8, ...: a handler failing on every tick of a fast timer must
  // not flood standard error either.
  if ((repeats.count & (repeats.count - 1)) != 0) return;
  std::cerr << "lumora: " << text << " (" << repeats.where << ", "
            << (repeats.count == 1 ? std::string("once") : std::to_string(repeats.count) + " times")
            << (repeats.shown ? ")" : "; not shown: another box was open)") << std::endl;
  repeats.printed = repeats.count;
}

void TApplication::ReportRepeatedErrors() {
  for (auto& [key, repeats] : errors_) {
    if (repeats.count <= repeats.printed || repeats.count < 2) continue;
    std::cerr << "lumora: " << std::get<2>(key) << " (" << repeats.where << ", " << repeats.count
              << " times in all)" << std::endl;
    repeats.printed = repeats.count;
  }
}

void TApplication::HandleException(const std::exception& e, const TComponent* source,
                                   const char* event) {
  // What the handlers did before they failed is put where it lasts before
  // the modal box waits for the user.
  Flush();
  if (dynamic_cast<const EAbort*>(&e)) return;
  const std::string text = MessageWithFullStop(e.what());
  const bool ownRule = dynamic_cast<const EShowAgain*>(&e) != nullptr;
  Repeats* repeats = nullptr;
  if (!ownRule) {
    repeats = &errors_[{source, event, text}];
    if (repeats->where.empty()) {
      const std::string name = source ? source->Name : std::string();
      repeats->where = name.empty() ? std::string(event) : name + "." + event;
    }
    if (repeats->shown) {
      Count(*repeats, text);
      return;
    }
  }
  // The box is modal, and timers keep firing while it is open. One box at a
  // time: an error while it is open is counted on standard error and shows
  // its own box when it comes again after this one.
  if (showingError_ && !terminated_) {
    if (repeats) Count(*repeats, text);
    return;
  }
  if (repeats) {
    repeats->shown = true;
    repeats->printed = ++repeats->count;
  }
  if (terminated_) {
    // The run is over: no box may hold it.
    std::cerr << "lumora: " << text << std::endl;
    return;
  }
  showingError_ = true;
  try {
    backend_.ShowMessageBox(Title, text, TMessageIcon::Error);
  } catch (...) {
    showingError_ = false;
    throw;
  }
  showingError_ = false;
}

std::int32_t TScreen::Width() const { return Application->GetBackend().ScreenSize().Width; }
std::int32_t TScreen::Height() const { return Application->GetBackend().ScreenSize().Height; }

}  // namespace lumora
