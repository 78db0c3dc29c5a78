#pragma once
// Where the parts of a message box go, for a front end that draws its own:
// the icon at the left, the text beside it wrapped at word boundaries, and
// one OK button centred below.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/geometry.h"

namespace lumora {

struct MessageBoxLayout {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  TRect Icon;
  // The text's lines and the top-left corner of each.
  std::vector<std::string> Lines;
  std::vector<TPoint> LineOrigins;
  TRect Button;
};

// The text split at line breaks, and each line wrapped at spaces so that it
// is at most maxWidth wide as textWidth measures it; a word wider than that
// (a long file path) is broken over lines, after a '/' where it has one. An
// empty text is one empty line.
std::vector<std::string> WrapText(const std::string& text, std::int32_t maxWidth,
                                  const std::function<std::int32_t(const std::string&)>& textWidth);

// The box for text, with lines lineHeight pixels apart and the text at most
// maxTextWidth wide.
MessageBoxLayout LayOutMessageBox(const std::string& text, std::int32_t lineHeight,
                                  std::int32_t maxTextWidth,
                                  const std::function<std::int32_t(const std::string&)>& textWidth);

}  // namespace lumora
