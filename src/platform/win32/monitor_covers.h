#pragma once
#include <windows.h>

#include <vector>

#include "base/geometry.h"
#include "components/form.h"
#include "platform/common/cover_layout.h"
#include "platform/win32/win32_form_input.h"

namespace lumora {

// The monitors as the system lists them now, laid out: the primary, whose
// size is the screen size the program sees, and where covers go. When the
// list cannot be read, the primary has the size GetSystemMetrics gives.
MonitorLayout SystemMonitorLayout();

// The plain black windows over what of the other monitors a full-screen
// form leaves uncovered. They stay on top, just beneath the form, show no
// pointer and do not take the focus from it. What the user does on them counts
// as done on the form (Win32FormInput::OnCover).
class MonitorCovers {
 public:
  MonitorCovers(TForm& form, Win32FormInput& input) : form_(form), input_(input) {}
  ~MonitorCovers() { Remove(); }
  MonitorCovers(const MonitorCovers&) = delete;
  MonitorCovers& operator=(const MonitorCovers&) = delete;

  // One cover per rectangle, shown beneath formWindow; covers there already
  // are moved rather than made anew, those left over go.
  void Place(HWND formWindow, const std::vector<TRect>& rects);
  void Remove();
  const std::vector<HWND>& Windows() const { return windows_; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND Create();

  TForm& form_;
  Win32FormInput& input_;
  std::vector<HWND> windows_;
};

}  // namespace lumora
