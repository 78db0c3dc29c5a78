/*
 * Paints the whole box once, in the constructor, into a raster kept for the box's lifetime. After
 * that nothing is drawn again: an Expose event hands the exposed rectangle of that raster to the
 * image writer. Layout comes first, since it fixes the raster's and the window's size, and a title
 * bar of the box's own, when needed, must be added to it before either is made. Handle turns input
 * into a single flag, which the owner reads through Closed; the window itself goes only with the
 * object.
 */
#include "platform/x11/x11_message_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

#include "drawing/canvas.h"
#include "drawing/raster.h"
#include "platform/x11/logic/message_box_layout.h"
#include "platform/x11/x11_image_writer.h"
#include "platform/x11/x11_top_window.h"

namespace lumora {

namespace {

const char* const kFace = "MS Sans Serif";
constexpr std::int32_t kTextHeight = 16;  // cell height in pixels
constexpr std::int32_t kMaxTextWidth = 480;
constexpr TColorValue kFace3D = MakeColor(240, 240, 240);
constexpr TColorValue kShadow = MakeColor(160, 160, 160);
// The title bar a box draws itself when no window manager frames it.
constexpr std::int32_t kTitleHeight = 24;
constexpr std::int32_t kTitleMargin = 8;
constexpr TColorValue kTitleBar = MakeColor(0, 0, 128);

// A filled disc in the icon's square, in colour, with integer arithmetic only.
void Disc(Raster& raster, const TRect& box, TColorValue color) {
  const std::int32_t size = box.right - box.left;
  // Doubling puts pixel centres on whole numbers, so the test needs no fractions. With size 32 the
  // limit is 1024: the corner pixel (0, 0) has dx = dy = -31, a sum of 1922, and stays unpainted,
  // while (0, 15) has -31 and -1, a sum of 962, and is painted.
  const std::int32_t r2 = size * size;  // (2r)^2, coordinates doubled
  for (std::int32_t y = 0; y < size; ++y) {
    for (std::int32_t x = 0; x < size; ++x) {
      const std::int32_t dx = 2 * x + 1 - size;
      const std::int32_t dy = 2 * y + 1 - size;
      if (dx * dx + dy * dy <= r2) raster.SetPixel(box.left + x, box.top + y, color);
    }
  }
}

// A red disc with a white cross, or a blue disc with a white "i".
void DrawIcon(Raster& raster, const TRect& box, TMessageIcon icon) {
  const std::int32_t size = box.right - box.left;
  if (icon == TMessageIcon::Error) {
    Disc(raster, box, MakeColor(200, 30, 30));
    // Both strokes are drawn row by row, three pixels wide, the second mirroring the first. With
    // size 32, i runs from 8 to 23, and the first row paints columns 7 to 9 and 22 to 24.
    for (std::int32_t i = size / 4; i < size - size / 4; ++i) {
      for (std::int32_t w = -1; w <= 1; ++w) {
        raster.SetPixel(box.left + i + w, box.top + i, clWhite);
        raster.SetPixel(box.left + size - 1 - i + w, box.top + i, clWhite);
      }
    }
    return;
  }
  // Every icon value other than Error ends up here.
  Disc(raster, box, MakeColor(30, 90, 200));
  const std::int32_t mid = box.left + size / 2;
  // The dot, then the stem, both four pixels wide. With size 32 the dot takes rows 6 to 9 and the
  // stem rows 12 to 25.
  raster.FillRect({mid - 2, box.top + size / 5, mid + 2, box.top + size / 5 + 4}, clWhite);
  raster.FillRect({mid - 2, box.top + size * 2 / 5, mid + 2, box.bottom - size / 5}, clWhite);
}

// The border is one pixel thick and lies within r; right and bottom are exclusive, hence the - 1.
void Frame(Raster& raster, const TRect& r, TColorValue color) {
  raster.FillRect({r.left, r.top, r.right, r.top + 1}, color);
  raster.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, color);
  raster.FillRect({r.left, r.top, r.left + 1, r.bottom}, color);
  raster.FillRect({r.right - 1, r.top, r.right, r.bottom}, color);
}

bool Inside(const TRect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The window a window manager names on the root window, which names itself
// back, as desktop managers (EWMH) do; 0 when no manager runs.
bool WindowManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const auto named = [&](::Window window) -> ::Window {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ::Window result = 0;
    // One item is enough, as the property holds a single window id. Xlib returns items of format
    // 32 as an array of C longs, even where a long has 64 bits, so the value is read as unsigned
    // long.
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data) {
      result = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return result;
  };
  const ::Window manager = named(DefaultRootWindow(display));
  // A manager that has gone leaves its property behind on the root window,
  // naming a window that no longer exists: the error is not fatal.
  if (manager == 0) return false;
  // The error handler is shared by the whole process. This sync lets errors of earlier requests
  // reach the handler they belong to; the one after the query makes sure its own errors arrive
  // before that handler is put back.
  XSync(display, False);
  const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  // When the window is gone the query fails, named gives 0, and 0 differs from manager, so a
  // leftover property does not count as a running manager.
  const bool runs = named(manager) == manager;
  XSync(display, False);
  XSetErrorHandler(previous);
  return runs;
}

// Moves every part of the box down by dy, below a title bar of that height.
void MakeRoomForTitle(MessageBoxLayout& l, std::int32_t dy) {
  const auto down = [dy](TRect& r) {
    r.top += dy;
    r.bottom += dy;
  };
  // Icon, button and text lines must all move by the same dy, and the height grows with them; the
  // width stays.
  down(l.Icon);
  down(l.Button);
  for (TPoint& origin : l.LineOrigins) origin.y += dy;
  l.Height += dy;
}

}  // namespace

struct X11MessageBox::State {
  Display* display;
  MessageBoxLayout layout;
  Raster picture;
  std::unique_ptr<X11TopWindow> window;
  std::unique_ptr<X11ImageWriter> writer;
  // Button 1 went down on OK and no button has been released since.
  bool pressedOnButton = false;
};

X11MessageBox::X11MessageBox(void* display, FontEngine& fonts, const std::string& caption,
                             const std::string& text, TMessageIcon icon, unsigned long owner,
                             const TRect& area)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.display = static_cast<Display*>(display);
  // Measures with the face and height the canvas is given below, so the line breaks suit the text
  // as it is drawn.
  const auto width = [&fonts](const std::string& line) {
    return fonts.Render(kFace, kTextHeight, line).Width;
  };
  s.layout = LayOutMessageBox(text, kTextHeight, kMaxTextWidth, width);
  // Without a window manager nothing frames the box, and its caption, a
  // window name then, would show nowhere: the box draws its own title bar.
  const bool titled = !WindowManagerRuns(s.display);
  if (titled) MakeRoomForTitle(s.layout, kTitleHeight);
  const MessageBoxLayout& l = s.layout;

  s.picture.Resize(l.Width, l.Height);
  s.picture.FillRect(s.picture.Bounds(), kFace3D);
  TCanvas canvas(s.picture);
  canvas.SetFontEngine(&fonts);
  canvas.Font.Name = kFace;
  canvas.Font.Height = kTextHeight;
  if (titled) {
    s.picture.FillRect({0, 0, l.Width, kTitleHeight}, kTitleBar);
    canvas.Font.Color = clWhite;
    // The brush is set to the colour already lying behind the text before each group of TextOut
    // calls.
    canvas.Brush.Color = kTitleBar;
    // Centred in the bar: (24 - 16) / 2 leaves 4 pixels above the text.
    canvas.TextOut(kTitleMargin, (kTitleHeight - kTextHeight) / 2, caption);
    // Drawn after the title bar, so that the border runs over the bar's edges as well.
    Frame(s.picture, s.picture.Bounds(), kShadow);
  }
  DrawIcon(s.picture, l.Icon, icon);
  canvas.Font.Color = clBlack;
  canvas.Brush.Color = kFace3D;
  for (std::size_t i = 0; i < l.Lines.size(); ++i)
    canvas.TextOut(l.LineOrigins[i].x, l.LineOrigins[i].y, l.Lines[i]);
  s.picture.FillRect(l.Button, MakeColor(225, 225, 225));
  Frame(s.picture, l.Button, kShadow);
  const std::int32_t okWidth = width("OK");
  canvas.Brush.Color = MakeColor(225, 225, 225);
  canvas.TextOut((l.Button.left + l.Button.right - okWidth) / 2,
                 (l.Button.top + l.Button.bottom - kTextHeight) / 2, "OK");

  const int screen = DefaultScreen(s.display);
  const TRect on = area.IsEmpty() ? TRect{0, 0, DisplayWidth(s.display, screen),
                                          DisplayHeight(s.display, screen)}
                                  : area;
  // A box larger than the area starts at the area's own corner instead of before it. For an area
  // 1920 wide starting at 1920 and a box 400 wide, left is 1920 + 760 = 2680.
  const std::int32_t left = on.left + std::max(0, (on.Width() - l.Width) / 2);
  const std::int32_t top = on.top + std::max(0, (on.Height() - l.Height) / 2);
  s.window = std::make_unique<X11TopWindow>(display, X11TopWindow::Kind::Dialog, left, top, l.Width,
                                            l.Height, owner);
  s.window->SetTitle(caption);
  // Needs the window's id, because the writer creates its graphics context on that drawable.
  s.writer = std::make_unique<X11ImageWriter>(s.display, DefaultVisual(s.display, screen),
                                              DefaultDepth(s.display, screen), s.window->Id());
  s.window->Show();
  // Without this the requests could sit in Xlib's buffer until some later call sends them.
  XFlush(s.display);
}

X11MessageBox::~X11MessageBox() {
  // The writer was made for this window and releases server resources of its own, so it goes while
  // the window still exists.
  state_->writer.reset();
  state_->window.reset();
}

unsigned long X11MessageBox::Window() const { return state_->window->Id(); }

// Closing only sets closed_, which is never cleared again; the caller has to check Closed after
// handing over an event.
void X11MessageBox::Handle(const void* xevent) {
  State& s = *state_;
  const auto& event = *static_cast<const XEvent*>(xevent);
  switch (event.type) {
    case MapNotify:
      // X refuses the input focus to a window that is not viewable, so this waits until the window
      // is mapped.
      s.window->TakeFocus();
      break;
    case Expose:
      // The picture's corner is the window's corner, so the event's coordinates serve as raster
      // coordinates unchanged.
      s.writer->Put(s.picture,
                    {event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                     event.xexpose.y + event.xexpose.height},
                    0, 0);
      break;
    case KeyPress: {
      // XLookupKeysym takes a pointer to a non-const event, hence the copy. Index 0 is the key
      // without modifiers, so Shift with Enter closes the box too.
      XKeyEvent key = event.xkey;
      const KeySym sym = XLookupKeysym(&key, 0);
      if (sym == XK_Return || sym == XK_KP_Enter || sym == XK_space || sym == XK_Escape)
        closed_ = true;
      break;
    }
    case ButtonPress:
      // A press elsewhere clears the flag, so a click counts only when it both starts and ends on
      // OK.
      if (event.xbutton.button == Button1)
        s.pressedOnButton = Inside(s.layout.Button, event.xbutton.x, event.xbutton.y);
      break;
    case ButtonRelease:
      if (event.xbutton.button == Button1 && s.pressedOnButton &&
          Inside(s.layout.Button, event.xbutton.x, event.xbutton.y))
        closed_ = true;
      // Releasing any button ends the pending click, including one that was dragged off OK.
      s.pressedOnButton = false;
      break;
    default:
      if (s.window->IsCloseRequest(&event)) closed_ = true;
      break;
  }
}

}  // namespace lumora
