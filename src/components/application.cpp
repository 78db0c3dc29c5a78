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
  // A stop signal ends the run as Escape does: no close, no box after it.
  backend_.SetStopHandler([this] { Terminate(); });
}

TApplication::~TApplication() {
  backend_.SetStopHandler(nullptr);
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

std::string TApplication::Where(const TComponent& component, const char* event) {
  return component.Name.empty() ? std::string(event) : component.Name + "." + event;
}

void TApplication::AddFlushHandler(std::function<void()> flush) {
  AddFlushHandler(FlushHandler{std::move(flush), nullptr, nullptr, nullptr});
}

void TApplication::AddFlushHandler(FlushHandler handler) {
  flushHandlers_.push_back(std::move(handler));
}

void TApplication::Flush() noexcept {
  // A box shown for a failing flush runs the loop, whose handlers flush: not
  // this flush again from inside itself.
  if (flushing_) return;
  flushing_ = true;
  struct Failure {
    std::string message;
    ErrorSource source;
  };
  std::vector<Failure> failures;
  bool pending = false;
  for (const FlushHandler& handler : flushHandlers_) {
    try {
      try {
        handler.Flush();
      } catch (const std::exception& e) {
        failures.push_back({e.what(), handler.Source ? handler.Source(e) : ErrorSource::Writer});
      } catch (...) {
        failures.push_back({"Unknown error", ErrorSource::Writer});
      }
      if (handler.Pending && handler.Pending()) pending = true;
    } catch (...) {
      // Out of memory while recording it: nothing more to do for this one.
    }
  }
  flushing_ = false;
  try {
    // Work still on its way is looked at again soon: its end runs the flush
    // handlers once more, through this timer's dispatch.
    if (pending && !flushAgain_) {
      flushAgain_ = &Make<TTimer>();
      flushAgain_->Name = "Application";
      flushAgain_->OnTimer = [] {};
    }
    if (flushAgain_) flushAgain_->SetInterval(pending ? 50 : 0);
  } catch (const std::exception& e) {
    failures.push_back({e.what(), ErrorSource::Writer});
  }
  // Reported after the flush, so that the flushes the boxes' loops run take
  // in what comes meanwhile.
  for (const Failure& failure : failures) Report(failure.message, failure.source, "Flush");
}

void TApplication::Settle(std::chrono::milliseconds wait) noexcept {
  Flush();
  for (const FlushHandler& handler : flushHandlers_) {
    try {
      if (handler.Wait) handler.Wait(wait);
    } catch (...) {
      // A wait that fails has nothing to wait for.
    }
  }
  Flush();
}

void TApplication::Count(const std::string& where, const std::string& text, Repeats& repeats) {
  ++repeats.count;
  // 1, 2, 4, 8, ...: a handler failing on every tick of a fast timer must
  // not flood standard error either.
  if ((repeats.count & (repeats.count - 1)) != 0) return;
  std::cerr << "lumora: " << text << " (" << where << ", "
            << (repeats.count == 1 ? std::string("once") : std::to_string(repeats.count) + " times")
            << ")" << std::endl;
  repeats.printed = repeats.count;
}

void TApplication::ReportRepeatedErrors() {
  for (auto& [key, repeats] : repeats_) {
    if (repeats.count <= repeats.printed || repeats.count < 2) continue;
    std::cerr << "lumora: " << key.second << " (" << key.first << ", " << repeats.count
              << " times in all)" << std::endl;
    repeats.printed = repeats.count;
  }
}

void TApplication::HandleException(const std::exception& e, ErrorSource source,
                                   const std::string& where) noexcept {
  // What the handlers did before they failed is put where it lasts before
  // the modal box waits for the user.
  Flush();
  Report(e.what(), source, where);
}

void TApplication::Report(const std::string& message, ErrorSource source,
                          const std::string& where) noexcept {
  try {
    const std::string text = MessageWithFullStop(message);
    if (terminated_) {
      std::cerr << "lumora: " << text << std::endl;
      return;
    }
    switch (source) {
      case ErrorSource::UserAction:
        if (!shownInBurst_.insert(text).second) return;
        break;
      case ErrorSource::Timer:
      case ErrorSource::Writer: {
        Repeats& repeats = repeats_[{where, text}];
        if (repeats.count > 0) {
          Count(where, text, repeats);
          return;
        }
        repeats.printed = repeats.count = 1;
        break;
      }
    }
    waiting_.push_back(text);
    // The box open now shows this one when it closes.
    if (!showingError_) ShowWaitingBoxes();
  } catch (...) {
    // Out of memory: the message cannot even be kept.
  }
}

void TApplication::ShowWaitingBoxes() noexcept {
  showingError_ = true;
  while (!waiting_.empty()) {
    const std::string text = waiting_.front();
    waiting_.pop_front();
    if (terminated_) {
      // The run ended while a box was open: the rest goes where it can be
      // read.
      std::cerr << "lumora: " << text << std::endl;
      continue;
    }
    try {
      backend_.ShowMessageBox(Title, text, TMessageIcon::Error);
    } catch (const std::exception& e) {
      std::cerr << "lumora: " << text << " (no box could show it: " << e.what() << ")" << std::endl;
    } catch (...) {
      std::cerr << "lumora: " << text << " (no box could show it)" << std::endl;
    }
  }
  showingError_ = false;
}

std::int32_t TScreen::Width() const { return Application->GetBackend().ScreenSize().Width; }
std::int32_t TScreen::Height() const { return Application->GetBackend().ScreenSize().Height; }

}  // namespace lumora
