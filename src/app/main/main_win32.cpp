#include <windows.h>
// Needs <windows.h> first.
#include <shellapi.h>

#include <exception>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/win32/dpi.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_backend.h"
#include "settings/win_registry_backend.h"

namespace {

// The arguments after the program name, as UTF-8. Windows starts a screen
// saver with /s, /c, /c:HWND, /p HWND or /p:HWND; the program reads only the
// first argument's second character.
std::vector<std::string> Arguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return args;
  for (int i = 1; i < count; ++i) args.push_back(lumora::Narrow(std::wstring(argv[i])));
  LocalFree(argv);
  return args;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const lumora::CommandLine line = lumora::ParseSwitch(Arguments());
  try {
    lumora::BecomeDpiAware();
    const std::unique_ptr<lumora::Backend> backend = lumora::CreateWin32Backend();
    // The settings of the current user: HKEY_CURRENT_USER\Software\Velmoth.
    lumora::WinRegistryBackend registry;
    return lumora::RunProgram(*backend, registry, line);
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, lumora::Wide(e.what()).c_str(), L"Quillaris", MB_OK | MB_ICONERROR);
    return 1;
  }
}
