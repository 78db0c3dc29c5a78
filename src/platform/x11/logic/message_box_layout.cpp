#include "platform/x11/logic/message_box_layout.h"

#include <algorithm>

#include "base/utf16.h"

namespace lumora {

namespace {

constexpr std::int32_t kMargin = 16;
constexpr std::int32_t kIconSize = 32;
constexpr std::int32_t kGap = 12;  // between icon and text, text and button
constexpr std::int32_t kButtonWidth = 80;
constexpr std::int32_t kButtonHeight = 26;
constexpr std::int32_t kMinWidth = 200;

// A word wider than maxWidth (a file's path, say) broken into pieces that
// fit: each piece as long as fits, ending after its last '/' when it has
// one, so a path breaks between its folders; at least one character each.
std::vector<std::string> BreakWord(
    const std::string& word, std::int32_t maxWidth,
    const std::function<std::int32_t(const std::string&)>& textWidth) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (at < word.size()) {
    std::size_t end = NextUtf8Character(word, at);
    std::size_t afterSlash = std::string::npos;
    while (end < word.size()) {
      const std::size_t next = NextUtf8Character(word, end);
      if (textWidth(word.substr(at, next - at)) > maxWidth) break;
      if (word[end] == '/') afterSlash = next;
      end = next;
    }
    if (end < word.size() && afterSlash != std::string::npos) end = afterSlash;
    pieces.push_back(word.substr(at, end - at));
    at = end;
  }
  return pieces;
}

void WrapLine(const std::string& line, std::int32_t maxWidth,
              const std::function<std::int32_t(const std::string&)>& textWidth,
              std::vector<std::string>& out) {
  std::string current;
  std::size_t at = 0;
  while (at <= line.size()) {
    std::size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    const std::string word = line.substr(at, end - at);
    const std::string joined = current.empty() ? word : current + " " + word;
    if (textWidth(joined) <= maxWidth) {
      current = joined;
    } else if (textWidth(word) <= maxWidth) {
      out.push_back(current);
      current = word;
    } else {
      // A word that fits no line is broken over lines of its own; its last
      // piece begins the next line.
      if (!current.empty()) out.push_back(current);
      std::vector<std::string> pieces = BreakWord(word, maxWidth, textWidth);
      current = pieces.back();
      pieces.pop_back();
      out.insert(out.end(), pieces.begin(), pieces.end());
    }
    at = end + 1;
  }
  out.push_back(current);
}

}  // namespace

std::vector<std::string> WrapText(
    const std::string& text, std::int32_t maxWidth,
    const std::function<std::int32_t(const std::string&)>& textWidth) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (true) {
    const std::size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    WrapLine(line, maxWidth, textWidth, lines);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

MessageBoxLayout LayOutMessageBox(
    const std::string& text, std::int32_t lineHeight, std::int32_t maxTextWidth,
    const std::function<std::int32_t(const std::string&)>& textWidth) {
  MessageBoxLayout box;
  lineHeight = std::max(lineHeight, 1);
  maxTextWidth = std::max(maxTextWidth, 1);
  box.Lines = WrapText(text, maxTextWidth, textWidth);
  std::int32_t textWidthMax = 0;
  for (const std::string& line : box.Lines)
    textWidthMax = std::max(textWidthMax, std::min(textWidth(line), maxTextWidth));
  const std::int32_t textHeight = lineHeight * static_cast<std::int32_t>(box.Lines.size());
  const std::int32_t textLeft = kMargin + kIconSize + kGap;
  box.Width = std::max(textLeft + textWidthMax + kMargin, kMinWidth);
  const std::int32_t bodyHeight = std::max(textHeight, kIconSize);
  box.Icon = {kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize};
  // A short text sits level with the middle of the icon.
  const std::int32_t textTop = kMargin + (bodyHeight - textHeight) / 2;
  for (std::size_t i = 0; i < box.Lines.size(); ++i)
    box.LineOrigins.push_back({textLeft, textTop + lineHeight * static_cast<std::int32_t>(i)});
  const std::int32_t buttonTop = kMargin + bodyHeight + kGap;
  const std::int32_t buttonLeft = (box.Width - kButtonWidth) / 2;
  box.Button = {buttonLeft, buttonTop, buttonLeft + kButtonWidth, buttonTop + kButtonHeight};
  box.Height = buttonTop + kButtonHeight + kMargin;
  return box;
}

}  // namespace lumora
