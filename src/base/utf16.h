#pragma once
#include <string>

namespace lumora {

// Text inside the program is UTF-8; the Windows interfaces take UTF-16. Both
// directions are total: a malformed sequence (a stray continuation byte, an
// overlong or cut-off form, an encoded surrogate, a lone surrogate unit)
// becomes U+FFFD instead of failing or being passed on.
std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const std::u16string& utf16);

// The text as it can be shown to the user (on standard error, in a box):
// printable ASCII and well-formed UTF-8 from U+00A0 up stay as they are;
// control characters, NULs and malformed bytes become \xNN. Longer than
// maxShown characters (an escape counts as its four), it is cut to fit
// "..." at the end.
std::string PrintableText(const std::string& text, std::size_t maxShown = std::string::npos);

}  // namespace lumora
