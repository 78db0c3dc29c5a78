#include "platform/win32/dpi.h"

#include <cstdint>

#include "components/design_scale.h"

namespace lumora {

namespace {

// An entry point of user32 that older Windows versions lack, or nullptr.
template <class Function>
Function User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (!user32) return nullptr;
  FARPROC proc = GetProcAddress(user32, name);
  // Through a plain function pointer type: the cast between two unrelated
  // function pointer types is what GetProcAddress's callers must do.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

using SetContextFn = BOOL(WINAPI*)(HANDLE);
using DpiForWindowFn = UINT(WINAPI*)(HWND);
using DpiForSystemFn = UINT(WINAPI*)();
using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
// GetDpiForMonitor of shcore.dll (Windows 8.1 and later), MDT_EFFECTIVE_DPI.
using DpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and _PER_MONITOR_AWARE.
const HANDLE kPerMonitorV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
const HANDLE kPerMonitor = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));

}  // namespace

void BecomeDpiAware() {
  if (auto set = User32Function<SetContextFn>("SetProcessDpiAwarenessContext")) {
    // Fails harmlessly when the manifest has set it already.
    if (!set(kPerMonitorV2)) set(kPerMonitor);
    return;
  }
  SetProcessDPIAware();
}

UINT DpiOf(HWND window) {
  if (window) {
    if (auto forWindow = User32Function<DpiForWindowFn>("GetDpiForWindow")) {
      const UINT dpi = forWindow(window);
      if (dpi) return dpi;
    }
  }
  if (auto forSystem = User32Function<DpiForSystemFn>("GetDpiForSystem")) {
    const UINT dpi = forSystem();
    if (dpi) return dpi;
  }
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

UINT PrimaryMonitorDpi() {
  // From the system folder only, never from the program's own.
  static HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (shcore) {
    FARPROC proc = GetProcAddress(shcore, "GetDpiForMonitor");
    auto forMonitor = reinterpret_cast<DpiForMonitorFn>(reinterpret_cast<void (*)()>(proc));
    HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    UINT x = 0;
    UINT y = 0;
    if (forMonitor && primary && SUCCEEDED(forMonitor(primary, kEffectiveDpi, &x, &y)) && y)
      return y;
  }
  return DpiOf(nullptr);
}

bool SystemFrameUnusable() {
  UINT system = 0;
  if (auto forSystem = User32Function<DpiForSystemFn>("GetDpiForSystem")) system = forSystem();
  if (!system) system = DpiOf(nullptr);
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  return static_cast<std::int64_t>(system) > MaxScreenPixelsPerInch(width, height);
}

RECT FrameWidths(DWORD style, DWORD exStyle, UINT dpi) {
  RECT r{0, 0, 0, 0};
  static const auto forDpi = User32Function<AdjustForDpiFn>("AdjustWindowRectExForDpi");
  if (!(forDpi && forDpi(&r, style, FALSE, exStyle, dpi))) {
    r = RECT{0, 0, 0, 0};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
  }
  return RECT{-r.left, -r.top, r.right, r.bottom};
}

}  // namespace lumora
