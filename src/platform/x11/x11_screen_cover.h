#pragma once
// A plain black window over the whole screen, shown the moment a full-screen
// run has its display, before the program has made its first picture: the
// screen goes dark at once instead of after the start-up, and the X server's
// frame is written once before the picture comes. The full-screen window
// then opens above it, and the cover goes.
namespace lumora {

class X11ScreenCover {
 public:
  // display is a Display*.
  explicit X11ScreenCover(void* display);
  ~X11ScreenCover();
  X11ScreenCover(const X11ScreenCover&) = delete;
  X11ScreenCover& operator=(const X11ScreenCover&) = delete;

 private:
  void* display_;
  unsigned long window_ = 0;
  unsigned long cursor_ = 0;
};

}  // namespace lumora
