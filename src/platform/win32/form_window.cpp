#include "platform/win32/form_window.h"

#include <cstring>
#include <vector>

#include "components/tab_order.h"
#include "platform/win32/dpi.h"
#include "platform/win32/full_screen_box.h"
#include "platform/win32/gdi_resources.h"
#include "platform/win32/monitor_covers.h"
#include "platform/win32/wide_text.h"

namespace lumora {

DWORD FormStyle(TBorderStyle style) {
  switch (style) {
    case TBorderStyle::bsNone:
      return WS_POPUP;
    case TBorderStyle::bsSingle:
      return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    case TBorderStyle::bsSizeable:
      break;
  }
  return WS_OVERLAPPEDWINDOW;
}

DWORD FormExStyle(TBorderStyle style) {
  return style == TBorderStyle::bsNone ? 0 : WS_EX_WINDOWEDGE;
}

namespace {

const wchar_t kFormClass[] = L"LumoraForm";

// An icon from a picture: its pixels are the colour bits of a 32-bit
// top-down DIB with their alpha already; the mask marks the fully transparent
// pixels for the drawing that reads no alpha.
HICON IconOf(const ArgbImage& picture) {
  const int w = picture.Width;
  const int h = picture.Height;
  if (w <= 0 || h <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!color || !bits) return nullptr;
  std::memcpy(bits, picture.Pixels.data(), static_cast<std::size_t>(w) * h * 4);
  // Monochrome rows are padded to 16 bits; a set bit is transparent.
  const std::size_t row = static_cast<std::size_t>((w + 15) / 16) * 2;
  std::vector<std::uint8_t> transparent(row * h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (AlphaOf(picture.At(x, y)) == 0) transparent[y * row + x / 8] |= 0x80 >> (x % 8);
    }
  }
  HBITMAP mask = CreateBitmap(w, h, 1, 1, transparent.data());
  ICONINFO icon{TRUE, 0, 0, mask, color};
  HICON result = CreateIconIndirect(&icon);
  DeleteObject(mask);
  DeleteObject(color);
  return result;
}

class FormPeer : public Win32Peer {
 public:
  FormPeer(TForm& form, Backend& backend, Win32FormInput& input)
      : Win32Peer(form, backend), form_(form), input_(input), covers_(form, input) {
    RegisterClassOnce();
    const TBorderStyle border = form.BorderStyle();
    Attach(CreateWindowExW(FormExStyle(border), kFormClass, Wide(form.Caption()).c_str(),
                           FormStyle(border) | WS_CLIPCHILDREN, form.Left(), form.Top(),
                           form.Width(), form.Height(), nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr));
    // The frame was worked out at creation, before this peer could take
    // WM_NCCALCSIZE.
    if (Window() && SystemFrameUnusable()) {
      SetWindowPos(Window(), nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
  }

  ~FormPeer() override {
    if (Window()) {
      SendMessageW(Window(), WM_SETICON, ICON_BIG, 0);
      SendMessageW(Window(), WM_SETICON, ICON_SMALL, 0);
    }
    DropIcons();
  }

  void ApplyAll() override {
    ApplyCaption();
    ApplyIcons();
    EnableWindow(Window(), form_.Enabled());
    ApplyWindow();
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  void ApplyBounds() override { ApplyWindow(); }
  void ApplyVisible() override { ApplyWindow(); }
  void ApplyFont() override {}  // only its controls show text
  void ApplyOther(Prop property) override {
    if (property == Prop::BorderStyle) ApplyWindow();
    if (property == Prop::Icon) ApplyIcons();
  }

 private:
  static void RegisterClassOnce();

  // Border, bounds, stacking and visibility together: each depends on the
  // others. The window messages this causes are not the user's doing.
  void ApplyWindow() {
    HWND hwnd = Window();
    const bool wasUpdating = updating_;
    updating_ = true;
    const TBorderStyle border = form_.BorderStyle();
    const LONG_PTR visibleBit = GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE;
    const LONG_PTR style = static_cast<LONG_PTR>(FormStyle(border) | WS_CLIPCHILDREN) | visibleBit;
    UINT flags = SWP_NOACTIVATE;
    if (GetWindowLongPtrW(hwnd, GWL_STYLE) != style) {
      SetWindowLongPtrW(hwnd, GWL_STYLE, style);
      // Staying on top is part of the extended style too: it is kept here
      // and changed by SetWindowPos below.
      const LONG_PTR topmostBit = GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST;
      SetWindowLongPtrW(hwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(FormExStyle(border)) | topmostBit);
      flags |= SWP_FRAMECHANGED;
    }
    // The full-screen layout stays above every other window.
    const bool fullScreen = form_.CoversScreen(backend_.ScreenSize());
    HWND after = nullptr;
    if (fullScreen != fullScreen_) {
      after = fullScreen ? HWND_TOPMOST : HWND_NOTOPMOST;
      fullScreen_ = fullScreen;
    } else {
      flags |= SWP_NOZORDER;
    }
    RECT now;
    GetWindowRect(hwnd, &now);
    const bool sameRect = now.left == form_.Left() && now.top == form_.Top() &&
                          now.right - now.left == form_.Width() &&
                          now.bottom - now.top == form_.Height();
    if (!sameRect || !(flags & SWP_NOZORDER) || (flags & SWP_FRAMECHANGED)) {
      SetWindowPos(hwnd, after, form_.Left(), form_.Top(), form_.Width(), form_.Height(), flags);
    }
    const bool shown = IsWindowVisible(hwnd) != FALSE;
    if (form_.Visible() && !shown) {
      ShowWindow(hwnd, SW_SHOW);
      SetForegroundWindow(hwnd);
      RefreshCursor(hwnd);
    } else if (!form_.Visible() && shown && !WindowsLeftToProcessEnd()) {
      ShowWindow(hwnd, SW_HIDE);
    }
    ApplyCovers();
    updating_ = wasUpdating;
  }

  // The other monitors are black while the form covers the primary one.
  void ApplyCovers() {
    if (fullScreen_ && form_.Visible())
      covers_.Place(Window(), SystemMonitorLayout().Covers);
    else
      covers_.Remove();
  }

  void ApplyIcons() {
    HICON big = IconOf(form_.Icon.Large);
    HICON small = IconOf(form_.Icon.Small);
    SendMessageW(Window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(Window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    DropIcons();
    big_ = big;
    small_ = small;
  }

  void DropIcons() {
    if (big_) DestroyIcon(big_);
    if (small_) DestroyIcon(small_);
    big_ = small_ = nullptr;
  }

  // The control to give the focus when the window becomes active: the one
  // that had it last, else the first in keyboard order, else the form.
  HWND FocusTarget() const {
    HWND hwnd = Window();
    if (lastFocus_ && IsWindow(lastFocus_) && IsChild(hwnd, lastFocus_) &&
        IsWindowVisible(lastFocus_) && IsWindowEnabled(lastFocus_))
      return lastFocus_;
    if (TControl* first = NextTabStop(form_, nullptr, true)) {
      if (HWND w = WindowOf(*first)) return w;
    }
    return hwnd;
  }

  TForm& form_;
  Win32FormInput& input_;
  HICON big_ = nullptr;
  HICON small_ = nullptr;
  HWND lastFocus_ = nullptr;
  bool updating_ = false;
  bool fullScreen_ = false;  // covers the screen, on top
  MonitorCovers covers_;
};

LRESULT FormPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = Window();
  LRESULT routed = 0;
  if (RouteChildMessage(message, wParam, lParam, routed)) return routed;
  if (input_.OnFormWindow(form_, hwnd, message, wParam, lParam)) return 0;
  switch (message) {
    case WM_SIZE:
      // The user's resizing only: the full-screen layout has the screen's
      // size, and the peer's own changes are already in the form.
      if (!updating_ && !fullScreen_ && wParam != SIZE_MINIMIZED && form_.Visible()) {
        const int w = LOWORD(lParam);
        const int h = HIWORD(lParam);
        if (w != form_.ClientWidth() || h != form_.ClientHeight()) form_.UserResized(w, h);
      }
      return 0;
    case WM_MOVE:
      if (!updating_ && !fullScreen_ && !IsIconic(hwnd) && form_.Visible()) {
        RECT r;
        GetWindowRect(hwnd, &r);
        if (r.left != form_.Left() || r.top != form_.Top()) form_.UserMoved(r.left, r.top);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      // A click on the full-screen window under a box is the run's, and
      // must not hide the box behind it.
      if (FullScreenBox::Open()) return MA_NOACTIVATE;
      break;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, BrushOf(form_.Color()));
      return 1;
    }
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && ApplyCursorFor(reinterpret_cast<HWND>(wParam))) return TRUE;
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) lastFocus_ = focus;
        return 0;
      }
      if (!HIWORD(wParam)) {  // not while minimised
        SetFocus(FocusTarget());
        return 0;
      }
      break;
    case WM_DISPLAYCHANGE:
      // A monitor came, went or changed: the covers follow the new layout.
      // The form keeps its bounds, which are the program's to set.
      ApplyCovers();
      break;
    case WM_NCCALCSIZE:
      // At a system density beyond sense (LogPixels of 1000 or 100000) the
      // system's frame would take the window's whole size: the window then
      // has none, and its client area is the window, as FrameInsets says.
      if (wParam && !fullScreen_ && SystemFrameUnusable()) return 0;
      break;
    case WM_GETMINMAXINFO:
      // Nor does the system's smallest size for a window, as large there,
      // stretch the window beyond the screen.
      if (SystemFrameUnusable() && lParam) {
        DefWindowProcW(hwnd, message, wParam, lParam);
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{1, 1};
        return 0;
      }
      break;
    case WM_DPICHANGED:
      // The window went to a monitor of another scale, or the scale
      // changed: the form lays itself out anew at the new density, in the
      // rectangle Windows suggests. The full-screen layout keeps covering
      // the screen in its device pixels.
      if (!fullScreen_ && lParam) {
        const RECT& r = *reinterpret_cast<const RECT*>(lParam);
        form_.UserDpiChanged(HIWORD(wParam), TRect{r.left, r.top, r.right, r.bottom});
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto* peer = dynamic_cast<FormPeer*>(PeerOf(hwnd)))
    return peer->Handle(message, wParam, lParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void FormPeer::RegisterClassOnce() {
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    // The icon of the resources until the form's own is set.
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kFormClass;
    return RegisterClassExW(&wc);
  }();
  (void)atom;
}

}  // namespace

std::unique_ptr<Win32Peer> CreateFormPeer(TForm& form, Backend& backend, Win32FormInput& input) {
  return std::make_unique<FormPeer>(form, backend, input);
}

}  // namespace lumora
