#include "platform/win32/visual_theme.h"

namespace lumora {

void UseClassicLook(HWND control) {
  using SetWindowThemeFn = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
  static const SetWindowThemeFn setTheme = [] {
    // By its full path in the system directory: a bare name would also find
    // a uxtheme.dll planted beside the program.
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + 13 >= MAX_PATH) return SetWindowThemeFn{};
    lstrcatW(path, L"\\uxtheme.dll");
    HMODULE uxtheme = LoadLibraryW(path);
    FARPROC proc = uxtheme ? GetProcAddress(uxtheme, "SetWindowTheme") : nullptr;
    return reinterpret_cast<SetWindowThemeFn>(reinterpret_cast<void (*)()>(proc));
  }();
  if (setTheme && control) setTheme(control, L"", L"");
}

}  // namespace lumora
