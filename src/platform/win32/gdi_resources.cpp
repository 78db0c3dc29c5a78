/*
 * Turns colour numbers and control fonts into GDI values and handles. Brushes and fonts are
 * created on first request and cached in function-local maps, so equal requests share one handle
 * and callers must not delete it.
 */
#include "platform/win32/gdi_resources.h"

#include <map>
#include <string>
#include <tuple>

#include "components/types.h"
#include "platform/win32/wide_text.h"

namespace lumora {

COLORREF ColorRefOf(TColorValue color) {
  if (IsSystemColor(color)) return GetSysColor(static_cast<int>(color & 0xFF));
  return static_cast<COLORREF>(color & 0x00FFFFFF);
}

HBRUSH BrushOf(TColorValue color) {
  // The system owns this brush, so it stays out of the map.
  if (IsSystemColor(color)) return GetSysColorBrush(static_cast<int>(color & 0xFF));
  static std::map<TColorValue, HBRUSH> brushes;
  HBRUSH& brush = brushes[color & 0x00FFFFFF];
  if (!brush) brush = CreateSolidBrush(ColorRefOf(color));
  return brush;
}

HFONT FontOf(const TFont& font) {
  using Key = std::tuple<std::string, std::int32_t, std::uint8_t>;
  static std::map<Key, HFONT> fonts;
  HFONT& handle = fonts[Key(font.Name, font.Height, font.Charset)];
  if (!handle) {
    std::wstring face = Wide(font.Name);
    // Cut to 31 characters, leaving room for the terminating null within LF_FACESIZE (32).
    if (face.size() >= LF_FACESIZE) face.resize(LF_FACESIZE - 1);
    handle = CreateFontW(font.Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, font.Charset,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    if (!handle) handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }
  return handle;
}

}  // namespace lumora
