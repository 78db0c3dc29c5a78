#include "drawing/gdi/gdi_font_engine.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "base/utf16.h"

namespace lumora {

namespace {

// Fonts kept open; past this the cache starts over, which only costs
// creating them again.
constexpr std::size_t kMaxFonts = 16;
// Rendered texts kept, and the longest text kept: the clock draws the same
// short text eight times a second.
constexpr std::size_t kMaxTexts = 8;
constexpr std::size_t kMaxCachedTextBytes = 256;
// Text is drawn in strips of at most this many columns, so a very wide text
// never needs a bitmap of its whole size beside its coverage.
constexpr std::int32_t kStripWidth = 1024;
// Absurdly long texts are cut: at this many bytes of input and at 2^28
// coverage values of output, rather than exhausting memory.
constexpr std::size_t kMaxTextBytes = std::size_t(1) << 24;
constexpr std::int64_t kMaxCoverage = std::int64_t(1) << 28;

// UTF-16 for GDI, decoded by the program's own codec, so that a broken
// sequence becomes the same U+FFFD as on every other system.
std::wstring Utf16(const std::string& utf8) { return Wide(utf8.substr(0, kMaxTextBytes)); }

struct FontEntry {
  HFONT font = nullptr;
  std::int32_t cell = 0;  // tmHeight
};

struct TextEntry {
  std::string face;
  std::int32_t height = 0;
  std::string text;
  TextImage image;
};

}  // namespace

struct GdiFontEngine::Impl {
  HDC dc = nullptr;
  HGDIOBJ originalFont = nullptr;
  HGDIOBJ originalBitmap = nullptr;
  HBITMAP strip = nullptr;
  std::uint8_t* stripBits = nullptr;  // top-down BGRA rows
  std::int32_t stripWidth = 0;
  std::int32_t stripHeight = 0;
  std::map<std::pair<std::string, std::int32_t>, FontEntry> fonts;
  std::vector<TextEntry> texts;  // most recent last

  Impl() {
    dc = CreateCompatibleDC(nullptr);
    if (!dc) return;
    originalFont = GetCurrentObject(dc, OBJ_FONT);
    originalBitmap = GetCurrentObject(dc, OBJ_BITMAP);
    SetMapMode(dc, MM_TEXT);
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
  }

  ~Impl() {
    if (!dc) return;
    SelectObject(dc, originalFont);
    SelectObject(dc, originalBitmap);
    DropFonts();
    if (strip) DeleteObject(strip);
    DeleteDC(dc);
  }

  void DropFonts() {
    SelectObject(dc, originalFont);
    for (auto& [key, entry] : fonts) DeleteObject(entry.font);
    fonts.clear();
  }

  // The font for a face and height, selected into the DC; nullptr when GDI
  // gives none.
  const FontEntry* SelectFont(const std::string& faceName, std::int32_t height) {
    auto key = std::make_pair(faceName, height);
    auto it = fonts.find(key);
    if (it == fonts.end()) {
      if (fonts.size() >= kMaxFonts) DropFonts();
      // LOGFONT face names hold at most 31 characters; a longer name is cut
      // there, and GDI maps whatever it names.
      std::wstring face = Utf16(faceName);
      if (face.size() >= LF_FACESIZE) face.resize(LF_FACESIZE - 1);
      HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, face.c_str());
      if (!font) return nullptr;
      SelectObject(dc, font);
      TEXTMETRICW metrics{};
      if (!GetTextMetricsW(dc, &metrics) || metrics.tmHeight <= 0) {
        SelectObject(dc, originalFont);
        DeleteObject(font);
        return nullptr;
      }
      it = fonts.emplace(std::move(key), FontEntry{font, std::int32_t(metrics.tmHeight)}).first;
      return &it->second;
    }
    SelectObject(dc, it->second.font);
    return &it->second;
  }

  // A strip bitmap of at least width x height, selected into the DC.
  bool Strip(std::int32_t width, std::int32_t height) {
    if (strip && stripWidth >= width && stripHeight >= height) return true;
    SelectObject(dc, originalBitmap);
    if (strip) DeleteObject(strip);
    strip = nullptr;
    stripBits = nullptr;
    const std::int32_t w = std::max(width, stripWidth);
    const std::int32_t h = std::max(height, stripHeight);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    strip = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!strip || !bits) {
      if (strip) DeleteObject(strip);
      strip = nullptr;
      stripWidth = stripHeight = 0;
      return false;
    }
    SelectObject(dc, strip);
    stripBits = static_cast<std::uint8_t*>(bits);
    stripWidth = w;
    stripHeight = h;
    return true;
  }

  TextImage Draw(const std::string& faceName, std::int32_t height, const std::string& utf8Text) {
    TextImage image;
    const FontEntry* font = SelectFont(faceName, height);
    if (!font) return image;
    image.Height = font->cell;
    const std::wstring text = Utf16(utf8Text);
    if (text.empty()) return image;
    SIZE extent{};
    if (!GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent) || extent.cx <= 0)
      return image;
    const std::int64_t maxWidth = kMaxCoverage / image.Height;
    const std::int32_t width = std::int32_t(std::min<std::int64_t>(extent.cx, maxWidth));
    const std::int32_t stripW = std::min(width, kStripWidth);
    if (!Strip(stripW, image.Height)) return image;
    image.Width = width;
    image.Coverage.assign(std::size_t(width) * std::size_t(image.Height), 0);

    const std::size_t stride = std::size_t(stripWidth) * 4;
    for (std::int32_t x0 = 0; x0 < width; x0 += stripW) {
      const std::int32_t w = std::min(stripW, width - x0);
      GdiFlush();
      for (std::int32_t y = 0; y < image.Height; ++y)
        std::memset(stripBits + std::size_t(y) * stride, 0, std::size_t(w) * 4);
      // The text is placed so that column x0 of it lands on the strip's
      // first column; GDI clips the rest.
      const RECT clip{0, 0, w, image.Height};
      ExtTextOutW(dc, -x0, 0, ETO_CLIPPED, &clip, text.c_str(), UINT(text.size()), nullptr);
      GdiFlush();
      for (std::int32_t y = 0; y < image.Height; ++y) {
        const std::uint8_t* src = stripBits + std::size_t(y) * stride;
        std::uint8_t* dst =
            image.Coverage.data() + std::size_t(y) * std::size_t(width) + std::size_t(x0);
        // White on black: with grayscale smoothing the three channels are
        // equal; their mean also takes in sub-pixel smoothing if the system
        // forces it.
        for (std::int32_t x = 0; x < w; ++x, src += 4)
          dst[x] = std::uint8_t((unsigned(src[0]) + src[1] + src[2] + 1) / 3);
      }
    }
    return image;
  }
};

GdiFontEngine::GdiFontEngine() : impl_(std::make_unique<Impl>()) {}

GdiFontEngine::~GdiFontEngine() = default;

TextImage GdiFontEngine::Render(const std::string& faceName, std::int32_t height,
                                const std::string& utf8Text) {
  if (!impl_->dc) return {};
  height = std::clamp(height, -kMaxHeight, kMaxHeight);
  auto& texts = impl_->texts;
  for (auto it = texts.begin(); it != texts.end(); ++it) {
    if (it->height == height && it->text == utf8Text && it->face == faceName) {
      std::rotate(it, it + 1, texts.end());  // now the most recent
      return texts.back().image;
    }
  }
  TextImage image = impl_->Draw(faceName, height, utf8Text);
  if (utf8Text.size() > kMaxCachedTextBytes) return image;
  if (texts.size() >= kMaxTexts) texts.erase(texts.begin());
  texts.push_back({faceName, height, utf8Text, image});
  return image;
}

}  // namespace lumora
