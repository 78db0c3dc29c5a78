#include "app/h.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "app/readme_lines.h"
#include "app/star_icon.h"
#include "base/error.h"
#include "components/application.h"
#include "components/timer.h"
#include "lumora_version.h"
#include "settings/file_start.h"

namespace lumora {

THelpForm* HelpForm = nullptr;

namespace {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// A file, not a directory, is at the path.
bool FileExists(const std::string& path) {
  // With an error code, status reports a failure instead of throwing, so an inaccessible path
  // counts as no file and the search goes on.
  std::error_code error;
  // UTF-8 to the file system's own encoding (UTF-16 on Windows).
  const auto status = std::filesystem::status(std::filesystem::u8path(path), error);
  return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// The readme's lines; throws the error the user is shown when it cannot be
// read.
std::vector<std::string> LoadReadme(const std::string& path) {
  try {
    FileStart read = ReadFileStart(path, kReadmeBytes);
    if (read.status != FileStart::Status::Ok) throw Error("Cannot open file " + path);
    return ReadmeLines(std::move(read.bytes), read.more);
  } catch (const std::bad_alloc&) {
    // What it is, not a file that seems to be missing.
    throw Error("Out of memory");
  }
}

// The window's font as designed: every control of the window uses it.
TFont HelpFont() {
  TFont font;
  font.Name = "MS Sans Serif";
  font.Height = 11;
  font.Color = clWindowText;
  return font;
}

TLabel* MakeLabel(THelpForm* form, const char* name, const char* caption, std::int32_t left,
                  std::int32_t top, std::int32_t width) {
  auto* label = &form->Make<TLabel>();
  label->Name = name;
  label->SetParent(form);
  label->SetDesignBounds(left, top, width, 13);
  label->SetCaption(caption);
  label->SetDesignFont(HelpFont());
  return label;
}

}  // namespace

THelpForm::THelpForm(TComponent* owner) : TForm(owner) {
  HelpForm = this;
  Name = "HelpForm";
  SetCaption("Help/About");
  SetBorderStyle(TBorderStyle::bsSizeable);
  // Designed at 96 pixels per inch, like the main window.
  SetDesignBounds(301, 21, 460, 457);
  SetColor(clBtnFace);
  SetDesignFont(HelpFont());
  Icon.Large = DrawStarIcon(32);
  Icon.Small = DrawStarIcon(16);

  Memo1 = &Make<TMemo>();
  Memo1->Name = "Memo1";
  Memo1->SetParent(this);
  Memo1->SetDesignBounds(10, 12, 431, 373);
  Memo1->SetDesignFont(HelpFont());
  Memo1->VerticalScrollBar = true;
  Memo1->WordWrap = true;
  Label1 = MakeLabel(this, "Label1", "Lumora by the Lumora developers", 0, 392, 108);
  Label2 = MakeLabel(this, "Label2", "lumora@users.noreply.invalid", 0, 408, 134);
  // The two literals are joined at compile time, so LUMORA_VERSION has to be a string literal
  // macro.
  Label3 = MakeLabel(this, "Label3", "Version : " LUMORA_VERSION, 336, 400, 59);
  Button1 = &Make<TButton>();
  Button1->Name = "Button1";
  Button1->SetParent(this);
  Button1->SetDesignBounds(188, 392, 80, 25);
  Button1->SetCaption("OK");
  Button1->SetDesignFont(HelpFont());
  Button1->OnClick = [this] { Button1Click(); };

  // FormCreate writes to Memo1, so this step has to stay after the controls are made.
  OnCreate = [this] { FormCreate(); };
  DoCreate();
}

THelpForm::~THelpForm() {
  // Cleared only if it still points here: a form constructed later has already put itself in
  // HelpForm, and that pointer must survive.
  if (HelpForm == this) HelpForm = nullptr;
}

std::string THelpForm::ReadmePath(const std::string& executableDirectory) {
  return executableDirectory + kPathSeparator + "lumora_readme.txt";
}

std::vector<std::string> THelpForm::ReadmePaths(const std::string& executableDirectory) {
#ifdef _WIN32
  // A Windows installation keeps the readme beside the program, and only
  // there.
  return {ReadmePath(executableDirectory)};
#else
  // A string rather than the char, because adding a char to the literal "share" would move a
  // pointer instead of joining text.
  const std::string sep(1, kPathSeparator);
  const std::string shared = "share" + sep + "lumora" + sep + "lumora_readme.txt";
  // For /usr/bin the second path is /usr/bin/../share/lumora/lumora_readme.txt; for
  // /usr/libexec/lumora the third climbs two levels to the same file.
  return {ReadmePath(executableDirectory), executableDirectory + sep + ".." + sep + shared,
          executableDirectory + sep + ".." + sep + ".." + sep + shared};
#endif
}

void THelpForm::FormCreate() {
  const std::vector<std::string> paths =
      ReadmePaths(Application->GetBackend().ExecutableDirectory());
  const auto found = std::find_if(paths.begin(), paths.end(), FileExists);
  if (found == paths.end()) {
    Memo1->SetLines(
        {"Readme File not found. Try to grasp the meaning of the options with your "
         "own forces."});
    return;
  }
  try {
    Memo1->SetLines(LoadReadme(*found));
  } catch (const Error& e) {
    // Shown once the message loop runs: a box now would hold back the first
    // picture of the full-screen run until the user closed it.
    const std::string message = e.what();
    TTimer& report = Make<TTimer>();
    report.Name = "HelpForm";
    report.OnTimer = [&report, message] {
      report.SetInterval(0);
      throw Error(message);
    };
    report.SetInterval(1);
  }
}

void THelpForm::Button1Click() { Hide(); }

}  // namespace lumora
