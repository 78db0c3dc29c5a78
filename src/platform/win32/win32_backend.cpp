#include "platform/win32/win32_backend.h"

#include <windows.h>
// These need <windows.h> first.
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <string>

#include "drawing/gdi/gdi_font_engine.h"
#include "components/form.h"
#include "components/image.h"
#include "platform/win32/dpi.h"
#include "platform/win32/form_window.h"
#include "platform/win32/gdi_resources.h"
#include "platform/win32/image_presenter.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/monitor_covers.h"
#include "platform/win32/standard_controls.h"
#include "platform/win32/timer_window.h"
#include "platform/win32/wide_text.h"

namespace lumora {

namespace {

// The window a dialog belongs to: the program's active window, so a box
// opened over the full-screen window comes up above it.
HWND DialogOwner() {
  HWND active = GetActiveWindow();
  return active && IsWindowVisible(active) ? active : nullptr;
}

class Win32Backend final : public Backend {
 public:
  Win32Backend() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
  }

  // The primary monitor's: the full-screen form covers it, and cover
  // windows the others.
  TSize ScreenSize() override {
    const TRect primary = SystemMonitorLayout().Primary;
    return {primary.Width(), primary.Height()};
  }

  std::int64_t UtcMillisecondsSinceMidnight() override {
    SYSTEMTIME utc;
    GetSystemTime(&utc);
    return ((static_cast<std::int64_t>(utc.wHour) * 60 + utc.wMinute) * 60 + utc.wSecond) * 1000 +
           utc.wMilliseconds;
  }

  std::string LongTimeText() override {
    wchar_t text[128];
    const int n = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, nullptr, nullptr, text, 128);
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
    if (style == TBorderStyle::bsNone) return {};
    const RECT widths = FrameWidths(FormStyle(style), FormExStyle(style),
                                    static_cast<UINT>(std::max(pixelsPerInch, 1)));
    return {widths.left, widths.top, widths.right, widths.bottom};
  }

  // The primary monitor's, where the designed windows open.
  std::int32_t ScreenPixelsPerInch() override {
    return static_cast<std::int32_t>(PrimaryMonitorDpi());
  }

  void StartTimer(TTimer& timer, std::uint32_t intervalMs) override {
    timers_.Start(timer, intervalMs);
  }
  void StopTimer(TTimer& timer) override { timers_.Stop(timer); }

  std::unique_ptr<ControlPeer> CreatePeer(TControl& control) override {
    std::unique_ptr<Win32Peer> peer;
    if (auto* form = dynamic_cast<TForm*>(&control)) {
      peer = CreateFormPeer(*form, *this);
    } else if (auto* image = dynamic_cast<TImage*>(&control)) {
      peer = CreateImagePeer(*image, *this);
    } else {
      peer = CreateStandardControlPeer(control, *this);
    }
    if (!peer || !peer->Window()) return nullptr;
    peer->ApplyAll();
    return peer;
  }

  void ShowMessageBox(const std::string& caption, const std::string& text,
                      TMessageIcon icon) override {
    HWND owner = DialogOwner();
    UINT flags = MB_OK | MB_SETFOREGROUND |
                 (icon == TMessageIcon::Error ? MB_ICONERROR : MB_ICONINFORMATION);
    // Without a window of its own to sit on, the box must still come up
    // above a full-screen window.
    if (!owner) flags |= MB_TOPMOST | MB_TASKMODAL;
    MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), flags);
  }

  bool ExecuteColorDialog(TColorValue& color) override {
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = DialogOwner();
    dialog.rgbResult = ColorRefOf(color);
    dialog.lpCustColors = customColors_;
    dialog.Flags = CC_RGBINIT;
    if (!ChooseColorW(&dialog)) return false;
    color = static_cast<TColorValue>(dialog.rgbResult & 0x00FFFFFF);
    return true;
  }

  void RunMessageLoop() override {
    if (quitRequested_) return;
    lumora::RunMessageLoop(quitRequested_);
  }

  void QuitMessageLoop() override {
    if (quitRequested_) return;
    quitRequested_ = true;
    PostQuitMessage(0);
  }

 private:
  GdiFontEngine fonts_;
  TimerWindow timers_;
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
