#pragma once
#include <cstdint>

#include "base/color.h"

namespace lumora {

// System colours are colour numbers with the high byte set; a backend maps
// them onto its palette. Plain colours have a zero high byte.
constexpr TColorValue clSystemColor = 0xFF000000;
constexpr TColorValue clWindow = clSystemColor | 5;
constexpr TColorValue clWindowText = clSystemColor | 8;
constexpr TColorValue clBtnFace = clSystemColor | 15;
constexpr bool IsSystemColor(TColorValue c) { return (c & 0xFF000000u) == clSystemColor; }

// <windows.h> defines both as macros of the same values; the Win32 front end
// sees those.
#ifndef DEFAULT_CHARSET
constexpr std::uint8_t DEFAULT_CHARSET = 1;
#endif
#ifndef RUSSIAN_CHARSET
constexpr std::uint8_t RUSSIAN_CHARSET = 204;
#endif

enum class TCursor { crDefault, crNone, crCross };
enum class TBorderStyle { bsNone, bsSingle, bsSizeable };
enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum class TMessageIcon { Error, Information };

struct TSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// What the window system adds around a form's client area.
struct TFrameInsets {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
};

// The frame a desktop window manager typically draws around a window with a
// border: a title bar and thin edges; none without a border. Backends that
// learn the real frame only once the window is shown (X11, Qt) reckon with
// it, and so does the headless one.
constexpr TFrameInsets TypicalFrameInsets(TBorderStyle style) {
  return style == TBorderStyle::bsNone ? TFrameInsets{} : TFrameInsets{4, 23, 4, 4};
}

// Properties whose change a backend mirrors onto its widget.
enum class Prop {
  Bounds,
  Visible,
  Enabled,
  Caption,
  Color,
  Font,
  ReadOnly,
  CheckState,
  Cursor,
  BorderStyle,
  Lines,
  Icon,
  TabOrder,
};

}  // namespace lumora
