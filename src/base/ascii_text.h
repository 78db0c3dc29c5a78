#pragma once
// Text as bytes, whatever the locale: ASCII's letters lower-cased, and the
// blanks (space and tab) trimmed. The C library's tolower follows the
// locale, in which 'I' need not become 'i'.
#include <string>

namespace lumora {

char AsciiLower(char c);
std::string AsciiLower(std::string text);

// A space or a tab.
bool IsBlank(char c);

// Without the blanks at its start; without the blanks and carriage returns
// at its end, where a CR is the rest of a CR LF line end.
std::string TrimLeft(const std::string& text);
std::string TrimRight(const std::string& text);
std::string Trim(const std::string& text);

}  // namespace lumora
