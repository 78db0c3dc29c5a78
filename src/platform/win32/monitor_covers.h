#pragma once
#include <windows.h>

#include <vector>

#include "base/geometry.h"
#include "components/form.h"
#include "platform/common/cover_layout.h"
#include "platform/win32/captured_clicks.h"

namespace lumora {

// The monitors as the system lists them now, laid out: the primary, whose
// size is the screen size the program sees, and where covers go. When the
// list cannot be read, the primary has the size GetSystemMetrics gives.
MonitorLayout SystemMonitorLayout();

// The plain black windows over what of the other monitors a full-screen
// form leaves uncovered. They stay on top, just beneath the form, show no
// pointer and do not take the focus from it. What the user does on them counts as done on
// the form: a click is a click on the form, a typed key a key of the form,
// and a movement is a movement over the form's image, at the position
// relative to that image (outside it, since the image is on another monitor).
class MonitorCovers {
 public:
  explicit MonitorCovers(TForm& form) : form_(form) {}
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
  void MovedOn(HWND cover, LPARAM lParam);

  TForm& form_;
  std::vector<HWND> windows_;
  // One for all covers: a press captures the mouse, so its release comes
  // back to the cover it began on.
  CapturedClicks clicks_;
};

}  // namespace lumora
