#pragma once
// Unit h: the help window, a plain window showing the readme that sits
// beside the program, with credit lines and an OK button that hides it.
#include <string>
#include <vector>

#include "components/controls.h"
#include "components/form.h"

namespace lumora {

class THelpForm : public TForm {
 public:
  explicit THelpForm(TComponent* owner);
  ~THelpForm() override;

  TMemo* Memo1;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TButton* Button1;

  void FormCreate();
  void Button1Click();

  // The readme beside the executable, in the directory given.
  static std::string ReadmePath(const std::string& executableDirectory);
  // Where the readme is looked for, first found first: beside the executable
  // (a build tree, and on Windows the only place), then on Linux where an
  // installation keeps it, share/lumora/ from bin/ (../share/lumora/) or from
  // libexec/lumora/, where the configuration window's program lies
  // (../../share/lumora/).
  static std::vector<std::string> ReadmePaths(const std::string& executableDirectory);
};

extern THelpForm* HelpForm;

}  // namespace lumora
