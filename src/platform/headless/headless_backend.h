#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawing/font_engine.h"
#include "platform/common/paced_backend.h"

namespace lumora {

// A backend without widgets, for tests: a virtual clock that fires due
// timers in order (on the front ends' timer queue, at each due time), a
// screen of a chosen size, and records of the message boxes and colour
// dialogs the program asked for. Nothing happens until the test advances the
// clock.
class HeadlessBackend : public PacedBackend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  // What the platform looks like; tests may change these before use.
  TSize Screen{1024, 768};
  std::int64_t StartTimeOfDayMs =
      std::int64_t{12} * 3600 * 1000;  // wall-clock time at virtual time 0
  std::string ExecutableDir = ".";
  TFrameInsets SizeableInsets = TypicalFrameInsets(TBorderStyle::bsSizeable);
  // The screen's density: 96 is 100 %, 120 is 125 %, 192 is 200 %. The frame
  // stays SizeableInsets at every density.
  std::int32_t PixelsPerInch = 96;
  // Where windows may go (the screen less a desktop's panels); the whole
  // screen when unset.
  std::optional<TRect> WorkArea;
  // The n-th timer start and every later one is refused.
  std::optional<int> RefuseTimersFrom;

  struct MessageBoxShown {
    std::string Caption;
    std::string Text;
    TMessageIcon Icon;
    // The key that closed it (Escape, Enter or space), 0 for none.
    char ClosedBy = 0;
  };
  std::vector<MessageBoxShown> MessageBoxes;
  // Runs while a message box is "open", as a modal loop runs timers and
  // takes the user's input; the box closes when it returns.
  std::function<void()> WhileMessageBoxOpen;
  bool MessageBoxOpen() const { return openBoxes_ > 0; }
  // A key the user types into form. While a message box is open the box
  // takes it, as a modal box does: Escape, Enter and space close the box,
  // and no key reaches the form; but an Escape reaches a shown form that
  // covers the screen as well, as it ends the full-screen run.
  void PressKey(TForm& form, char key);
  // Answers for the colour dialog, in order: a colour confirms it, nullopt
  // cancels. With none left the dialog is cancelled.
  std::deque<std::optional<TColorValue>> ColorDialogAnswers;
  std::vector<TColorValue> ColorDialogOpenedWith;

  // Virtual time since start, in ms.
  std::int64_t Now() const { return now_; }
  // Moves the clock forward, firing each timer as it comes due, in order of
  // due time (ties in the order they were started). Stops firing once the
  // message loop was asked to quit.
  void Advance(std::int64_t ms);
  bool QuitRequested() const { return quitRequested_; }
  std::optional<std::uint32_t> TimerInterval(const TTimer& timer) const;
  std::optional<std::int64_t> TimerDue(const TTimer& timer) const;

  TSize ScreenSize() override { return Screen; }
  std::int64_t UtcMillisecondsSinceMidnight() override;
  std::string LongTimeText() override;
  FontEngine& Fonts() override { return *fonts_; }
  std::string ExecutableDirectory() override { return ExecutableDir; }
  TFrameInsets FrameInsets(TBorderStyle style, std::int32_t pixelsPerInch) override;
  std::int32_t ScreenPixelsPerInch() override { return PixelsPerInch; }
  TRect WorkAreaOf(const TRect& window) override {
    return WorkArea ? *WorkArea : Backend::WorkAreaOf(window);
  }
  void StartTimer(TTimer& timer, std::uint32_t intervalMs) override;
  std::unique_ptr<ControlPeer> CreatePeer(TControl& control) override;
  void ShowMessageBox(const std::string& caption, const std::string& text,
                      TMessageIcon icon) override;
  bool ExecuteColorDialog(TColorValue& color) override;
  void RunMessageLoop() override {}
  void QuitMessageLoop() override { quitRequested_ = true; }

 private:
  std::unique_ptr<FontEngine> fonts_;
  std::int64_t now_ = 0;
  int timerStarts_ = 0;
  int openBoxes_ = 0;
  bool quitRequested_ = false;
};

}  // namespace lumora
