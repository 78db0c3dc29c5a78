#include "platform/win32/image_presenter.h"

#include <vector>

#include "platform/common/damage_list.h"
#include "platform/win32/gdi_resources.h"

namespace lumora {

namespace {

const wchar_t kImageClass[] = L"LumoraImage";

// The rectangles of the window's update region; the bounding box of the
// paint when the region cannot be read.
std::vector<RECT> DamagedRects(HWND hwnd, const RECT& bounds) {
  std::vector<RECT> rects;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (region && GetUpdateRgn(hwnd, region, FALSE) > NULLREGION) {
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<unsigned char> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (size && GetRegionData(region, size, data) == size) {
      const auto* r = reinterpret_cast<const RECT*>(data->Buffer);
      rects.assign(r, r + data->rdh.nCount);
    }
  }
  if (region) DeleteObject(region);
  if (rects.empty()) rects.push_back(bounds);
  return rects;
}

class ImagePeer : public Win32Peer {
 public:
  ImagePeer(TImage& image, PacedBackend& backend, Win32FormInput& input)
      : Win32Peer(image, backend), image_(image), frames_(backend), input_(input) {
    RegisterClassOnce();
    Attach(CreateWindowExW(0, kImageClass, L"", WS_CHILD | WS_CLIPSIBLINGS, image.Left(),
                           image.Top(), image.Width(), image.Height(), ParentWindowOf(image),
                           nullptr, GetModuleHandleW(nullptr), nullptr));
    // Drawn beneath the windowed controls beside it, as a picture on the
    // form itself would be.
    SetWindowPos(Window(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  ~ImagePeer() override { frames_.ForgetFrame(this); }

  // The changes of a frame are gathered and handed to the window system in
  // one region when the frame is shown: the edges of a fast pace cost one
  // repaint a frame, and their tiles rather than their boxes.
  void Invalidate(const TRect& rect) override {
    if (rect.IsEmpty() || !Window()) return;
    Waiting();
    damage_.Add(rect);
  }
  void InvalidateLine(TPoint from, TPoint to, const TRect& clip) override {
    if (!Window()) return;
    Waiting();
    damage_.AddLine(from, to, clip);
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  void ApplyFont() override {}
  void ApplyCaption() override {}

 private:
  static void RegisterClassOnce();
  void Waiting() {
    if (damage_.Empty()) frames_.ShowAtNextFrame(this, [this] { Show(); });
  }
  void Show();
  void Paint();

  TImage& image_;
  PacedBackend& frames_;
  DamageList damage_;
  Win32FormInput& input_;
};

void ImagePeer::Show() {
  const std::vector<TRect> boxes = damage_.Take();
  HWND hwnd = Window();
  if (!hwnd || boxes.empty()) return;
  // One region of all of them: the system unites them itself.
  std::vector<unsigned char> buffer(sizeof(RGNDATAHEADER) + boxes.size() * sizeof(RECT));
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(boxes.size());
  data->rdh.nRgnSize = static_cast<DWORD>(boxes.size() * sizeof(RECT));
  RECT bounds{boxes[0].left, boxes[0].top, boxes[0].right, boxes[0].bottom};
  auto* rects = reinterpret_cast<RECT*>(data->Buffer);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    rects[i] = {boxes[i].left, boxes[i].top, boxes[i].right, boxes[i].bottom};
    UnionRect(&bounds, &bounds, &rects[i]);
  }
  data->rdh.rcBound = bounds;
  HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data);
  if (region) {
    InvalidateRgn(hwnd, region, FALSE);
    DeleteObject(region);
  } else {
    InvalidateRect(hwnd, &bounds, FALSE);
  }
}

void ImagePeer::Paint() {
  HWND hwnd = Window();
  RECT client;
  GetClientRect(hwnd, &client);
  // Read before BeginPaint, which validates the region.
  std::vector<RECT> damaged = DamagedRects(hwnd, client);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  const Raster& raster = image_.Picture.Bitmap.Pixels();
  const RECT picture{0, 0, raster.Width(), raster.Height()};
  HBRUSH outside = BrushOf(image_.Parent() ? image_.Parent()->Color() : clBtnFace);
  for (const RECT& rect : damaged) {
    RECT inside;
    if (IntersectRect(&inside, &rect, &picture)) {
      // The rows of the damaged part as a top-down DIB of the raster's full
      // width, so the row stride is the raster's and no copy is needed.
      const int rows = inside.bottom - inside.top;
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = raster.Width();
      info.bmiHeader.biHeight = -rows;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      const std::uint32_t* first =
          raster.Data() + static_cast<std::size_t>(inside.top) * raster.Width();
      SetDIBitsToDevice(dc, inside.left, inside.top, inside.right - inside.left, rows, inside.left,
                        0, 0, rows, first, &info, DIB_RGB_COLORS);
    }
    // Whatever of the window the picture does not cover shows the parent's
    // colour.
    HRGN rest = CreateRectRgnIndirect(&rect);
    HRGN covered = CreateRectRgnIndirect(&picture);
    if (rest && covered && CombineRgn(rest, rest, covered, RGN_DIFF) > NULLREGION)
      FillRgn(dc, rest, outside);
    if (rest) DeleteObject(rest);
    if (covered) DeleteObject(covered);
  }
  EndPaint(hwnd, &ps);
}

LRESULT ImagePeer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = Window();
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // every pixel is painted by WM_PAINT
    default:
      if (input_.OnImageWindow(image_, hwnd, message, lParam)) return 0;
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ImageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto* peer = dynamic_cast<ImagePeer*>(PeerOf(hwnd)))
    return peer->Handle(message, wParam, lParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void ImagePeer::RegisterClassOnce() {
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ImageProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kImageClass;
    return RegisterClassExW(&wc);
  }();
  (void)atom;
}

}  // namespace

std::unique_ptr<Win32Peer> CreateImagePeer(TImage& image, PacedBackend& backend,
                                           Win32FormInput& input) {
  return std::make_unique<ImagePeer>(image, backend, input);
}

}  // namespace lumora
