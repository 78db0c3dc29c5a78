// Prints the monitors the system lists, one a line, as
// "LEFT TOP RIGHT BOTTOM primary|other": what the Windows program sees of a
// several-monitor X server.
//
// Exit status: 0 when at least one monitor is listed, 1 otherwise.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>

namespace {

BOOL CALLBACK PrintMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  const RECT& r = info.rcMonitor;
  std::printf("%ld %ld %ld %ld %s\n", r.left, r.top, r.right, r.bottom,
              (info.dwFlags & MONITORINFOF_PRIMARY) ? "primary" : "other");
  ++*reinterpret_cast<int*>(data);
  return TRUE;
}

}  // namespace

int main() {
  int count = 0;
  EnumDisplayMonitors(nullptr, nullptr, PrintMonitor, reinterpret_cast<LPARAM>(&count));
  std::fflush(stdout);
  return count > 0 ? 0 : 1;
}
