#include "platform/win32/monitor_covers.h"

#include <exception>

#include "platform/win32/win32_peer.h"

namespace lumora {

namespace {

const wchar_t kCoverClass[] = L"LumoraCover";

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  const RECT& r = info.rcMonitor;
  try {
    reinterpret_cast<std::vector<MonitorArea>*>(data)->push_back(
        {{r.left, r.top, r.right, r.bottom}, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  } catch (const std::exception&) {
    return FALSE;  // out of memory: the monitors so far
  }
  return TRUE;
}

}  // namespace

MonitorLayout SystemMonitorLayout() {
  std::vector<MonitorArea> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  const TRect fallback{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return LayOutMonitors(monitors, fallback);
}

void MonitorCovers::Place(HWND formWindow, const std::vector<TRect>& rects) {
  while (windows_.size() > rects.size()) {
    HWND last = windows_.back();
    windows_.pop_back();
    DestroyWindow(last);
  }
  while (windows_.size() < rects.size()) {
    HWND cover = Create();
    if (!cover) break;
    windows_.push_back(cover);
  }
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    const TRect& r = rects[i];
    // Beneath the form, which stays in front of everything.
    SetWindowPos(windows_[i], formWindow ? formWindow : HWND_TOPMOST, r.left, r.top, r.Width(),
                 r.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
}

void MonitorCovers::Remove() {
  // Taken out of the list first: destroying a cover that holds the mouse
  // capture calls back into Handle.
  std::vector<HWND> going;
  going.swap(windows_);
  for (HWND cover : going) {
    if (!WindowsLeftToProcessEnd()) {
      DestroyWindow(cover);
    } else {
      // Shown until the process ends, and no longer this object's.
      SetWindowLongPtrW(cover, GWLP_USERDATA, 0);
    }
  }
}

HWND MonitorCovers::Create() {
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = nullptr;  // no pointer
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kCoverClass;
    return RegisterClassExW(&wc);
  }();
  if (!atom) return nullptr;
  // Owned by nothing: an owned window always stays above its owner, and
  // the form must stay above its covers. A tool window, so that no taskbar
  // button shows for it.
  return CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kCoverClass, L"",
                         WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
}

LRESULT CALLBACK MonitorCovers::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* covers = reinterpret_cast<MonitorCovers*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  if (!covers) return DefWindowProcW(hwnd, message, wParam, lParam);
  return covers->Handle(hwnd, message, wParam, lParam);
}

// A handler the input runs may close the form, and with it these covers:
// nothing here touches a cover after it.
LRESULT MonitorCovers::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_SETCURSOR:
      SetCursor(nullptr);
      return TRUE;
    default:
      if (input_.OnCover(form_, hwnd, message, wParam, lParam)) return 0;
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace lumora
