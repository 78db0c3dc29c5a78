#pragma once
// The readme as the help window shows it. The readme is outside input: a
// file of any size, lines of any length. The window takes its first
// kReadmeBytes only, and no line longer than kReadmeLineBytes, because the
// systems' memo controls lay a line out in time that grows faster than its
// length (a line of a megabyte holds a window for minutes).
#include <cstddef>
#include <string>
#include <vector>

namespace lumora {

constexpr std::size_t kReadmeBytes = std::size_t(1) << 20;
constexpr std::size_t kReadmeLineBytes = 1024;

// What the memo says after the first kReadmeBytes of a longer readme.
extern const char* const kReadmeNotLoaded;

// The text split into lines at line breaks (CR LF, LF or CR). A longer line
// is broken into pieces of at most kReadmeLineBytes: after the last space in
// the second half of the piece, else before the character that would not
// fit, so no UTF-8 character is split. cut: the text is the start of a
// longer file: a character cut off at its end is dropped, and a last line
// says that the rest was not loaded.
std::vector<std::string> ReadmeLines(std::string text, bool cut);

}  // namespace lumora
