#include "components/application.h"

#include "base/error.h"

namespace lumora {

TApplication* Application = nullptr;
static TScreen theScreen;
TScreen* Screen = &theScreen;

TApplication::TApplication(Backend& backend) : TComponent(nullptr), backend_(backend) {
  Application = this;
}

TApplication::~TApplication() {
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
  flushHandlers_.push_back(std::move(flush));
}

void TApplication::Flush() noexcept {
  // An error box shown for a failing flush flushes first; that must not
  // start the same flush again.
  if (flushing_) return;
  flushing_ = true;
  for (const std::function<void()>& flush : flushHandlers_) {
    try {
      flush();
    } catch (const std::exception& e) {
      HandleException(e);
    } catch (...) {
      HandleException(std::runtime_error("Unknown error"));
    }
  }
  flushing_ = false;
}

void TApplication::HandleException(const std::exception& e) {
  // What the handlers did before they failed is put where it lasts before
  // the modal box waits for the user.
  Flush();
  if (dynamic_cast<const EAbort*>(&e)) return;
  // The box is modal, and timers keep firing while it is open; a handler
  // that fails on every tick would otherwise stack boxes without end. One
  // box at a time: errors while it is open are not shown.
  if (showingError_) return;
  showingError_ = true;
  try {
    backend_.ShowMessageBox(Title, MessageWithFullStop(e.what()), TMessageIcon::Error);
  } catch (...) {
    showingError_ = false;
    throw;
  }
  showingError_ = false;
}

std::int32_t TScreen::Width() const { return Application->GetBackend().ScreenSize().Width; }
std::int32_t TScreen::Height() const { return Application->GetBackend().ScreenSize().Height; }

}  // namespace lumora
