#pragma once
#include <string>
#include <string_view>

namespace lumora {

// The program's one UTF-8 codec. Text inside the program is UTF-8; the
// Windows interfaces and UTF-16 registry files take UTF-16, and a font
// engine draws code points. Every direction is total: a malformed sequence
// (a stray continuation byte, an overlong or cut-off form, an encoded
// surrogate, a code point beyond U+10FFFF, a lone surrogate unit) becomes
// one U+FFFD instead of failing or being passed on. A bad sequence uses up
// its lead byte and the continuation bytes that still fit its form, so the
// character after it survives.

// What a surrogate unit that is not half of a pair becomes.
enum class LoneSurrogates {
  Replace,  // U+FFFD: both sides stay well-formed
  // Its own three-byte form in UTF-8 (as generalized UTF-8 writes it), and
  // that form back to the unit: text read from a UTF-16 file goes back to
  // the file unit for unit, even where the file holds no valid UTF-16.
  Keep,
};

std::u16string Utf8ToUtf16(const std::string& utf8, LoneSurrogates lone = LoneSurrogates::Replace);
std::string Utf16ToUtf8(const std::u16string& utf16, LoneSurrogates lone = LoneSurrogates::Replace);
// The code points of the text, one per character.
std::u32string Utf8ToCodePoints(const std::string& utf8);

// UTF-8 a character at a time without decoding it: a character begins at
// every byte that is no continuation byte (10xxxxxx), so that text cut or
// measured at those bytes never splits a character, whatever it holds.
inline bool IsUtf8Continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}
// Where the character after the one that begins at i begins (text.size()
// after the last).
std::size_t NextUtf8Character(std::string_view text, std::size_t i);
// How many characters the text holds, counted so.
std::size_t CountUtf8Characters(std::string_view text);

// UTF-16 as a file stores it, two bytes a unit, low byte first (no
// byte-order mark). An odd byte at the end is half a unit: it is left out,
// and oddByte says so.
std::string Utf16LeToUtf8(std::string_view bytes, bool& oddByte,
                          LoneSurrogates lone = LoneSurrogates::Replace);
std::string Utf8ToUtf16Le(const std::string& utf8, LoneSurrogates lone = LoneSurrogates::Replace);

// The text as it can be shown to the user (on standard error, in a box):
// printable ASCII and well-formed UTF-8 from U+00A0 up stay as they are;
// control characters, NULs and malformed bytes become \xNN. Longer than
// maxShown characters (an escape counts as its four), it is cut to fit
// "..." at the end.
std::string PrintableText(const std::string& text, std::size_t maxShown = std::string::npos);

#ifdef _WIN32
// The program keeps text as UTF-8; every Win32 call takes UTF-16, so text is
// converted right at the call. wchar_t is 16 bits on Windows.
inline std::wstring Wide(const std::string& utf8) {
  const std::u16string units = Utf8ToUtf16(utf8);
  return std::wstring(units.begin(), units.end());
}

inline std::string Narrow(const wchar_t* text, std::size_t length) {
  return Utf16ToUtf8(std::u16string(text, text + length));
}

inline std::string Narrow(const std::wstring& text) { return Narrow(text.data(), text.size()); }
#endif

}  // namespace lumora
