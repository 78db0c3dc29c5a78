#include "platform/win32/win32_backend.h"

#include <windows.h>
// These need <windows.h> first.
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>

#include "components/design_scale.h"
#include "components/form.h"
#include "components/image.h"
#include "drawing/gdi/gdi_font_engine.h"
#include "platform/common/paced_backend.h"
#include "platform/win32/dpi.h"
#include "platform/win32/form_window.h"
#include "platform/win32/full_screen_box.h"
#include "platform/win32/gdi_resources.h"
#include "platform/win32/image_presenter.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/monitor_covers.h"
#include "platform/win32/standard_controls.h"
#include "platform/win32/wake_timer.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_form_input.h"
#include "platform/win32/win32_peer.h"

namespace lumora {

namespace {

// The window a dialog belongs to: the program's active window, so a box
// opened over the full-screen window comes up above it.
HWND DialogOwner() {
  HWND active = GetActiveWindow();
  return active && IsWindowVisible(active) ? active : nullptr;
}

struct CoveringSearch {
  TSize screen;
  TForm* found = nullptr;
};

BOOL CALLBACK LookForCoveringForm(HWND hwnd, LPARAM data) {
  auto& search = *reinterpret_cast<CoveringSearch*>(data);
  const Win32Peer* peer = PeerOf(hwnd);
  auto* form = peer ? dynamic_cast<TForm*>(&peer->Control()) : nullptr;
  if (form && form->Visible() && IsWindowVisible(hwnd) && form->CoversScreen(search.screen)) {
    search.found = form;
    return FALSE;
  }
  return TRUE;
}

// Closes every dialog of this thread (a message box, the colour chooser) as
// Escape would, once its own loop takes the message: the program is ending.
BOOL CALLBACK CloseDialogOfThread(HWND hwnd, LPARAM) {
  wchar_t name[16] = L"";
  GetClassNameW(hwnd, name, 16);
  if (std::wcscmp(name, L"#32770") == 0) PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

// The shown form of this thread that covers the screen, if any.
TForm* CoveringForm(const TSize& screen) {
  CoveringSearch search{screen};
  EnumThreadWindows(GetCurrentThreadId(), LookForCoveringForm, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The wall clock's time as a FILETIME (100 ns since 1601, UTC).
FILETIME FileTimeOf(std::chrono::system_clock::time_point at) {
  // The system clock counts from 1970, 11644473600 s after 1601.
  const std::int64_t ticks =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
          at.time_since_epoch())
          .count() +
      116444736000000000LL;
  ULARGE_INTEGER value;
  value.QuadPart = static_cast<ULONGLONG>(ticks);
  return {value.LowPart, value.HighPart};
}

class Win32Backend final : public PacedBackend {
 public:
  Win32Backend() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    LeaveWindowsToProcessEnd(false);
  }

  // The primary monitor's: the full-screen form covers it, and cover
  // windows the others.
  TSize ScreenSize() override {
    const TRect primary = SystemMonitorLayout().Primary;
    return {primary.Width(), primary.Height()};
  }

  std::string LongTimeText() override {
    // The time the program lives in, in the user's time zone.
    const FILETIME utcFile = FileTimeOf(WallNow());
    SYSTEMTIME utc;
    SYSTEMTIME local;
    if (!FileTimeToSystemTime(&utcFile, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
      GetLocalTime(&local);
    }
    wchar_t text[128];
    const int n = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &local, nullptr, text, 128);
    if (n <= 1) return {};
    return Narrow(text, static_cast<std::size_t>(n - 1));  // without the NUL
  }

  FontEngine& Fonts() override { return fonts_; }

  std::string ExecutableDirectory() override {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
      const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (n == 0) return ".";
      if (n < path.size()) {
        path.resize(n);
        break;
      }
      if (path.size() >= 32768) return ".";
      path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return ".";
    std::wstring directory = path.substr(0, slash);
    // A program in a drive's root: the directory is the root, "C:\".
    if (directory.size() == 2 && directory[1] == L':') directory += L'\\';
    return Narrow(directory);
  }

  TFrameInsets FrameInsets(TBorderStyle style, std::int32_t pixelsPerInch) override {
    if (style == TBorderStyle::bsNone || SystemFrameUnusable()) return {};
    const RECT widths = FrameWidths(FormStyle(style), FormExStyle(style),
                                    static_cast<UINT>(std::max(pixelsPerInch, 1)));
    return {widths.left, widths.top, widths.right, widths.bottom};
  }

  // The primary monitor's, where the designed windows open, within sane
  // bounds: LogPixels may name any number, 1 or 100000 alike.
  std::int32_t ScreenPixelsPerInch() override {
    const TSize screen = ScreenSize();
    const std::int64_t dpi = PrimaryMonitorDpi();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        dpi, kDesignPixelsPerInch, MaxScreenPixelsPerInch(screen.Width, screen.Height)));
  }

  TRect WorkAreaOf(const TRect& window) override {
    const RECT wanted{window.left, window.top, window.right, window.bottom};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    HMONITOR monitor = MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return Backend::WorkAreaOf(window);
    const RECT& r = info.rcWork;
    return {r.left, r.top, r.right, r.bottom};
  }

  std::unique_ptr<ControlPeer> CreatePeer(TControl& control) override {
    std::unique_ptr<Win32Peer> peer;
    if (auto* form = dynamic_cast<TForm*>(&control)) {
      peer = CreateFormPeer(*form, *this, input_);
    } else if (auto* image = dynamic_cast<TImage*>(&control)) {
      peer = CreateImagePeer(*image, *this, input_);
    } else {
      peer = CreateStandardControlPeer(control, *this);
    }
    if (!peer || !peer->Window()) return nullptr;
    peer->ApplyAll();
    return peer;
  }

  void ShowMessageBox(const std::string& caption, const std::string& text,
                      TMessageIcon icon) override {
    UINT flags = MB_OK | MB_SETFOREGROUND |
                 (icon == TMessageIcon::Error ? MB_ICONERROR : MB_ICONINFORMATION);
    if (TForm* covering = CoveringForm(ScreenSize())) {
      // Owned by nothing, so that the full-screen window stays enabled for
      // what ends the run; above it, as it is on top too.
      FullScreenBox::Show(WindowOf(*covering), Wide(text), Wide(caption), flags | MB_TOPMOST,
                          quitRequested_, [this] { Timers().RunDue(); });
      KeepQuitRequest();
      return;
    }
    HWND owner = DialogOwner();
    // Without a window of its own to sit on, the box must still come up
    // above a full-screen window.
    if (!owner) flags |= MB_TOPMOST | MB_TASKMODAL;
    MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), flags);
    KeepQuitRequest();
  }

  bool ExecuteColorDialog(TColorValue& color) override {
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = DialogOwner();
    dialog.rgbResult = ColorRefOf(color);
    dialog.lpCustColors = customColors_;
    dialog.Flags = CC_RGBINIT;
    const bool chosen = ChooseColorW(&dialog) != FALSE;
    KeepQuitRequest();
    if (!chosen) return false;
    color = static_cast<TColorValue>(dialog.rgbResult & 0x00FFFFFF);
    return true;
  }

  void RunMessageLoop() override {
    if (quitRequested_) return;
    // Input is handled after the expiries that fell due before it.
    lumora::RunMessageLoop(quitRequested_, [this] { Timers().RunDue(); });
  }

  void QuitMessageLoop() override {
    if (quitRequested_) return;
    quitRequested_ = true;
    LeaveWindowsToProcessEnd(true);
    PostQuitMessage(0);
    // A dialog of this thread open now closes, so that its loop gives way
    // to the end. A box over the full-screen run has a thread of its own,
    // and the run does not wait for it (FullScreenBox).
    EnumThreadWindows(GetCurrentThreadId(), CloseDialogOfThread, 0);
  }

 private:
  // A dialog's own loop may have taken the request to quit the program's
  // loop (wine's does, and ends nothing): it is made again.
  void KeepQuitRequest() {
    if (quitRequested_) PostQuitMessage(0);
  }

  bool ArmWake() override {
    const std::optional<TimerQueue::TimePoint> wake = Frames().NextWake(ChangesWaiting());
    if (!wake) {
      wake_.Cancel();
      return true;
    }
    // Whole milliseconds, rounded up: no wake-up before it is due.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - ClockNow()).count();
    return wake_.Set(
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(left, 0, USER_TIMER_MAXIMUM)));
  }

  GdiFontEngine fonts_;
  // The keys, movements and clicks of every form's windows and covers.
  Win32FormInput input_;
  WakeTimer wake_{[this] { Wake(); }};
  // The dialog's sixteen custom colours, white until the user defines
  // some; kept between uses like the dialog's last colour.
  COLORREF customColors_[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  bool quitRequested_ = false;
};

}  // namespace

std::unique_ptr<Backend> CreateWin32Backend() { return std::make_unique<Win32Backend>(); }

}  // namespace lumora
