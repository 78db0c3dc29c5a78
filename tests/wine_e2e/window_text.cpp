// Prints the texts of a visible top-level window and of its child windows,
// one a line in UTF-8: the way to read what a message box says, since its
// text never reaches the X server as text.
//
//   window_text TITLE
//
// Exit status: 0 when a visible window titled TITLE exists, 1 when none
// does, 2 on bad usage.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(std::size_t(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(std::size_t(length > 0 ? length : 0) + 1, L'\0');
  text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

struct Search {
  std::wstring title;
  HWND found = nullptr;
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (IsWindowVisible(window) && TextOf(window) == search->title) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK PrintChild(HWND window, LPARAM) {
  const std::string text = Utf8(TextOf(window));
  if (!text.empty()) std::printf("%s\n", text.c_str());
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_text TITLE\n");
    return 2;
  }
  Search search{argv[1]};
  EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return 1;
  std::printf("%s\n", Utf8(TextOf(search.found)).c_str());
  EnumChildWindows(search.found, PrintChild, 0);
  return 0;
}
