#pragma once
#include <windows.h>

namespace lumora {

// The program works in device pixels: it asks to be aware of each monitor's
// DPI (per-monitor v2 where the system has it), so Windows never scales its
// windows. The manifest asks for the same; this covers a start without it.
void BecomeDpiAware();

// The DPI a window is shown at (the primary monitor's for none), from
// GetDpiForWindow / GetDpiForSystem where this Windows has them.
UINT DpiOf(HWND window);

// The primary monitor's DPI now (GetDpiForMonitor where this Windows has
// it): what a window opened there is shown at, even after the user changed
// the monitor's scale since signing in. The system's DPI otherwise.
UINT PrimaryMonitorDpi();

// Whether the system's DPI is beyond what the primary monitor's size bears
// (MaxScreenPixelsPerInch: a LogPixels of 1000 or 100000): the system would
// draw a window's frame so large that it leaves no client area. Windows
// then go without one.
bool SystemFrameUnusable();

// What a frame of this style adds around a client area at that DPI
// (AdjustWindowRectExForDpi where available, else AdjustWindowRectEx):
// left/top as positive widths, right/bottom likewise.
RECT FrameWidths(DWORD style, DWORD exStyle, UINT dpi);

}  // namespace lumora
