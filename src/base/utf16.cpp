/*
 * Converts text between UTF-8 and UTF-16 one code point at a time: DecodeUtf8 takes the next one
 * off a byte string and EncodeUtf8 appends one to another. The little-endian byte forms add only
 * the splitting and joining of units around the in-memory conversions. PrintableText decodes just
 * to classify, and copies or escapes the original bytes. Stepping and counting look at byte
 * patterns alone. Nothing is kept between calls; the place in the text is the index the caller
 * passes to DecodeUtf8 by reference.
 */
#include "base/utf16.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lumora {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point starting at text[i]; i moves past it. A malformed sequence
// yields U+FFFD and consumes its lead byte and whatever continuation bytes
// still fit its form, so the next valid character is not swallowed. An
// encoded surrogate is malformed unless lone is Keep.
char32_t DecodeUtf8(const std::string& text, std::size_t& i, LoneSurrogates lone) {
  // Reads without a bounds check, so i must be below text.size(). At least this byte is consumed,
  // which lets the callers' loops end.
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int length = 0;
  char32_t code = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
    // The smallest code that needs this length; a lower result is an overlong form. C0 80 decodes
    // to 0, below 0x80, and is rejected.
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
    minimum = 0x10000;
  } else {
    return kReplacement;  // a continuation byte without a lead, or 0xF8..0xFF
  }
  for (int k = 1; k < length; ++k) {
    // i stays on the byte that does not fit: E2 82 41 gives one U+FFFD for the first two bytes,
    // then 'A'.
    if (i >= text.size() || !IsUtf8Continuation(text[i])) return kReplacement;
    code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  // Four bytes can carry more than Unicode has: F4 90 80 80 gives 0x110000.
  if (code < minimum || code > 0x10FFFF) return kReplacement;
  if (IsSurrogate(code) && lone != LoneSurrogates::Keep) return kReplacement;
  return code;
}

// Does not check code: callers pass at most 0x10FFFF, and a surrogate takes the three-byte branch
// like its neighbours. U+20AC becomes E2 82 AC.
void EncodeUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& utf8, LoneSurrogates lone) {
  std::u16string out;
  // Enough for any input, as no sequence yields more units than it has bytes.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t code = DecodeUtf8(utf8, i, lone);
    if (code < 0x10000) {
      out += static_cast<char16_t>(code);
    } else {
      // U+1F600 leaves offset 0xF600, whose upper bits 0x3D and lower ten bits 0x200 give D83D
      // DE00.
      const char32_t offset = code - 0x10000;
      out += static_cast<char16_t>(0xD800 + (offset >> 10));
      out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    }
  }
  return out;
}

std::string Utf16ToUtf8(const std::u16string& utf16, LoneSurrogates lone) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      const char32_t code =
          0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      EncodeUtf8(code, out);
      // The low half is already used; without this step it would be taken for a lone surrogate.
      ++i;
    } else if (IsSurrogate(unit) && lone == LoneSurrogates::Replace) {
      EncodeUtf8(kReplacement, out);
    } else {
      EncodeUtf8(unit, out);
    }
  }
  return out;
}

std::u32string Utf8ToCodePoints(const std::string& utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) out += DecodeUtf8(utf8, i, LoneSurrogates::Replace);
  return out;
}

std::size_t NextUtf8Character(std::string_view text, std::size_t i) {
  // Steps before looking, so i must be the start of a character inside the text.
  ++i;
  while (i < text.size() && IsUtf8Continuation(text[i])) ++i;
  return i;
}

std::size_t CountUtf8Characters(std::string_view text) {
  // On malformed text this can differ from the length of Utf8ToCodePoints: a stray continuation
  // byte counts 0 here but decodes to one U+FFFD.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !IsUtf8Continuation(c); }));
}

std::string Utf16LeToUtf8(std::string_view bytes, bool& oddByte, LoneSurrogates lone) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    // The unsigned casts keep a byte from 0x80 up from being sign-extended over the other half of
    // the unit.
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                   static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  oddByte = i < bytes.size();
  return Utf16ToUtf8(units, lone);
}

std::string Utf8ToUtf16Le(const std::string& utf8, LoneSurrogates lone) {
  std::string out;
  for (const char16_t unit : Utf8ToUtf16(utf8, lone)) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  }
  return out;
}

std::string PrintableText(const std::string& text, std::size_t maxShown) {
  static const char kHex[] = "0123456789ABCDEF";
  // Each shown piece: a character as it is, or the escapes of its bytes.
  struct Piece {
    std::size_t end;    // in out
    std::size_t shown;  // characters shown up to its end
  };
  std::vector<Piece> pieces;
  std::string out;
  std::size_t shown = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    const char32_t code = DecodeUtf8(text, i, LoneSurrogates::Replace);
    // A U+FFFD really present in the text decodes to the same value as an error, so the bytes
    // themselves tell them apart.
    const bool malformed =
        code == kReplacement && text.compare(start, i - start, "\xEF\xBF\xBD") != 0;
    // One byte at a time: the next one may begin a good character.
    if (malformed) i = start + 1;
    // A well-formed control character is escaped byte by byte: U+0085 shows as \xC2\x85 and counts
    // as eight.
    if (malformed || code < 0x20 || (code >= 0x7F && code < 0xA0)) {
      for (std::size_t k = start; k < i; ++k) {
        const auto byte = static_cast<unsigned char>(text[k]);
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
        shown += 4;
      }
    } else {
      out.append(text, start, i - start);
      shown += 1;
    }
    pieces.push_back({out.size(), shown});
    // With maxShown 5, "abcdef" gets here at 'f'; pieces are dropped until 2 + 3 fits, giving
    // "ab...". When maxShown is 3 or less, only the dots remain.
    if (shown > maxShown) {
      // Whole pieces go until the dots fit.
      while (!pieces.empty() && pieces.back().shown + 3 > maxShown) pieces.pop_back();
      out.erase(pieces.empty() ? 0 : pieces.back().end);
      return out + "...";
    }
  }
  return out;
}

}  // namespace lumora
