#include "platform/win32/image_presenter.h"

#include <vector>

#include "platform/win32/captured_clicks.h"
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
  ImagePeer(TImage& image, Backend& backend) : Win32Peer(image, backend), image_(image) {
    RegisterClassOnce();
    Attach(CreateWindowExW(0, kImageClass, L"", WS_CHILD | WS_CLIPSIBLINGS, image.Left(),
                           image.Top(), image.Width(), image.Height(), ParentWindowOf(image),
                           nullptr, GetModuleHandleW(nullptr), nullptr));
    // Drawn beneath the windowed controls beside it, as a picture on the
    // form itself would be.
    SetWindowPos(Window(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  void Invalidate(const TRect& rect) override {
    if (rect.IsEmpty() || !Window()) return;
    const RECT r{rect.left, rect.top, rect.right, rect.bottom};
    InvalidateRect(Window(), &r, FALSE);
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  void ApplyFont() override {}
  void ApplyCaption() override {}

 private:
  static void RegisterClassOnce();
  void Paint();

  TImage& image_;
  CapturedClicks clicks_;
};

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
    case WM_MOUSEMOVE:
      image_.UserMouseMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_LBUTTONDOWN:
      clicks_.Press(hwnd);
      return 0;
    case WM_LBUTTONUP:
      if (clicks_.Release(hwnd, lParam)) image_.UserClick();
      return 0;
    case WM_CAPTURECHANGED:
      clicks_.Cancel();
      return 0;
    default:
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

std::unique_ptr<Win32Peer> CreateImagePeer(TImage& image, Backend& backend) {
  return std::make_unique<ImagePeer>(image, backend);
}

}  // namespace lumora
